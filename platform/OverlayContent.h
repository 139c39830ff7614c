#pragma once

#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/Clock.h"

class QPainter;

namespace spotlark {

// What the overlay surface shows: pictures drawn in proportion to a size, in coordinates with
// the origin at the top-left and y down. The surface sizes it, draws it, and tells it where it
// is hosted; the content may animate by itself and asks to be drawn again. Which look it draws
// is no concern of the surface's. Main thread only.
class OverlayContent : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QRectF bounds() const = 0;
    // Every call asks for a redraw (needsDisplay), also when the size is unchanged.
    virtual void setSize(QSizeF size) = 0;

    // Redraws the whole picture from the current bounds. The caller's painter clips to the
    // bounds; the painter's state is left as it was found.
    virtual void draw(QPainter& painter) const = 0;

    // Names the picture draw() would paint now, for a surface that keeps the pictures it has
    // shown: at one size and on one pixel grid, the same name means the same picture. Empty
    // for content that does not come back to its earlier pictures.
    virtual std::optional<QByteArray> pictureKey() const { return std::nullopt; }

    // The names of the pictures the next ticks of the content's animation show, one whole cycle
    // in order, and the time between ticks: a surface that keeps them all may show them in the
    // content's stead (setAnimationCarried). Empty for content that does not animate through
    // named pictures.
    struct PictureCycle {
        std::vector<QByteArray> keys;
        Duration tickPeriod = 0;
    };
    virtual std::optional<PictureCycle> pictureCycle() const { return std::nullopt; }
    // Draws the picture named by pictureCycle()'s key at `index` (the one `index` + 1 ticks
    // from now), as draw() would then, without moving the animation on. A surface that cannot
    // keep pictures on its own side draws the whole cycle this way once.
    virtual void drawCyclePicture(QPainter& painter, std::size_t index) const;

    // Whether edges are anti-aliased; a surface whose shape is one bit deep turns it off. Asks
    // for a redraw when it changes.
    virtual void setAntialiased(bool antialiased) = 0;

    // The hosting surface's window calls this with itself when it takes the content in, and
    // with nullptr when it lets it go. Content that animates itself starts and stops here.
    virtual void moveToWindow(QObject* window) = 0;
    // Whether the hosting window is on screen. Content that animates itself need not wake up
    // while nobody can see it, provided it comes back as if it had kept going.
    virtual void setOnScreen(bool onScreen) = 0;
    // While the surface shows the picture cycle in the content's stead, the content's own
    // animation need not run; it comes back as if it had kept going, as from off screen.
    virtual void setAnimationCarried(bool carried) = 0;

signals:
    // The content wants to be drawn again (its size or its animation changed).
    void needsDisplay();
};

}  // namespace spotlark
