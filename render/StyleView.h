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
#include "render/RepeatingTimerFactory.h"

class QPainter;

namespace spotlark {

// A view that draws one overlay style in proportion to its bounds. Coordinates are
// flipped (origin top-left, y down). Nothing about the size is cached: the window resizes the
// view while it animates and every draw follows the current bounds.
//
// Views are main-thread objects, like the window that hosts them.
class StyleView : public QObject {
    Q_OBJECT
public:
    explicit StyleView(QSizeF size, QObject* parent = nullptr);

    QRectF bounds() const { return {QPointF(0, 0), size_}; }
    // Every call asks for a redraw (needsDisplay), also when the size is unchanged.
    void setSize(QSizeF size);

    // Redraws the whole shape from the current bounds, whatever was drawn before. The caller's
    // painter clips to the bounds (a window or an image of the view's size does that by
    // itself): the arrow's outline and the halo's glow reach past them by design, and are
    // meant to be cut there. The painter's state is left as it was found.
    virtual void draw(QPainter& painter) const = 0;

    // Names the picture draw() would paint now, for a window that keeps the pictures it has
    // shown: at one size and on one pixel grid, the same name means the same picture. Empty
    // for a view that does not come back to its earlier pictures.
    virtual std::optional<QByteArray> pictureKey() const { return std::nullopt; }

    // The names of the pictures the next ticks of the view's animation show, one whole cycle in
    // order, and the time between ticks: a window that keeps them all may have them shown in
    // the view's stead (setAnimationCarried). Empty for a view that does not animate through
    // named pictures.
    struct PictureCycle {
        std::vector<QByteArray> keys;
        Duration tickPeriod = 0;
    };
    virtual std::optional<PictureCycle> pictureCycle() const { return std::nullopt; }

    // Whether edges are anti-aliased; they are unless a window turns it off. A window whose
    // shape is one bit deep shows a partly covered pixel whole or not at all, so a stroke's
    // edge blended with the stroke below it (the ring's accent with its black outline) would
    // show as dark specks; aliased, every shown pixel is one stroke's own colour. Asks for a
    // redraw when it changes. Views that draw blurred light (the halo's glow) keep it soft.
    void setAntialiased(bool antialiased);
    bool isAntialiased() const { return antialiased_; }

    // The hosting window calls this with itself when it takes the view in, and with nullptr
    // when it lets it go; moving straight from one window to another is one call with the new
    // window. Views that animate themselves start and stop here. A window destroyed while it
    // still holds the view counts as letting it go.
    void moveToWindow(QObject* window);
    QObject* window() const { return window_; }

    // Whether the hosting window is on screen; true until a window says otherwise. A view
    // that animates itself need not wake up while nobody can see it, provided it comes back
    // as if it had kept going.
    void setOnScreen(bool onScreen);
    bool isOnScreen() const { return onScreen_; }
    // While another shows the view's picture cycle, the view's own animation need not run; it
    // comes back as if it had kept going, as from off screen.
    void setAnimationCarried(bool carried);
    bool isAnimationCarried() const { return animationCarried_; }

signals:
    // The view wants to be drawn again (its size or its animation changed).
    void needsDisplay();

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
