#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <memory>

#include "engine/CursorStyle.h"

class QPainter;

namespace spotlark {

// A view that draws one overlay style in proportion to its bounds. Coordinates are flipped
// (origin top-left, y down). Nothing about the size is cached: the window resizes the view
// while it animates and every draw follows the current bounds.
class StyleView : public QObject {
    Q_OBJECT
public:
    explicit StyleView(QSizeF size, QObject* parent = nullptr);

    QRectF bounds() const { return {QPointF(0, 0), size_}; }
    void setSize(QSizeF size);

    // Redraws the whole shape; the painter clips to the bounds.
    virtual void draw(QPainter& painter) const = 0;

    // The hosting window calls this when it takes the view in (`window` set) or lets it go
    // (nullptr). Views that animate themselves start and stop here.
    void moveToWindow(QObject* window);
    QObject* window() const { return window_; }

signals:
    // The view wants to be drawn again (its size or its animation changed).
    void needsDisplay();

protected:
    virtual void didMoveToWindow() {}

private:
    QSizeF size_;
    QPointer<QObject> window_;
};

// The view class for a style.
std::unique_ptr<StyleView> makeStyleView(CursorStyle style, QSizeF size);

}  // namespace spotlark
