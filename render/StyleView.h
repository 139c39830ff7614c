#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

#include "engine/CursorStyle.h"
#include "platform/OverlayContent.h"
#include "render/RepeatingTimerFactory.h"

class QPainter;

namespace spotlark {

// A view that draws one overlay style in proportion to its bounds. Coordinates are
// flipped (origin top-left, y down). Nothing about the size is cached: the window resizes the
// view while it animates and every draw follows the current bounds.
//
// Views are main-thread objects, like the window that hosts them.
class StyleView : public OverlayContent {
    Q_OBJECT
public:
    explicit StyleView(QSizeF size, QObject* parent = nullptr);

    QRectF bounds() const override { return {QPointF(0, 0), size_}; }
    void setSize(QSizeF size) override;

    // The arrow's outline and the halo's glow reach past the bounds by design, and are meant
    // to be cut there.
    void draw(QPainter& painter) const override = 0;

    // A window whose shape is one bit deep shows a partly covered pixel whole or not at all, so
    // a stroke's edge blended with the stroke below it (the ring's accent with its black
    // outline) would show as dark specks; aliased, every shown pixel is one stroke's own
    // colour. Views that draw blurred light (the halo's glow) keep it soft.
    void setAntialiased(bool antialiased) override;
    bool isAntialiased() const { return antialiased_; }

    // Moving straight from one window to another is one call with the new window. A window
    // destroyed while it still holds the view counts as letting it go.
    void moveToWindow(QObject* window) override;
    QObject* window() const { return window_; }

    // True until a window says otherwise.
    void setOnScreen(bool onScreen) override;
    bool isOnScreen() const { return onScreen_; }
    void setAnimationCarried(bool carried) override;
    bool isAnimationCarried() const { return animationCarried_; }

protected:
    // Called after every moveToWindow, with window() already set.
    virtual void didMoveToWindow() {}
    // Called after every setOnScreen or setAnimationCarried that changes it.
    virtual void didChangeOnScreen() {}

private:
    QSizeF size_;
    bool antialiased_ = true;
    QPointer<QObject> window_;
    bool onScreen_ = true;
    bool animationCarried_ = false;
    QMetaObject::Connection windowDestroyed_;
};

// The view class for a style: CursorShapeView, CursorRingView,
// CursorCrosshairRingView or CursorHaloRingView, of the given size. `haloTimerFactory` makes
// the halo's animation timer; empty means the real one (TimerFdRepeatingTimer). The other
// styles ignore it.
std::unique_ptr<StyleView> makeStyleView(CursorStyle style, QSizeF size,
                                         RepeatingTimerFactory haloTimerFactory = {});

}  // namespace spotlark
