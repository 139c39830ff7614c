#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/OverlayContent.h"
#include "platform/x11/ServerPictures.h"

namespace spotlark {

// The native overlay window: override-redirect, never focused, input passes through it, an
// ARGB visual while a compositor runs and the root's visual otherwise. It renders its content
// view into an image and makes that the window's background itself, so a new size, its content
// and its shape reach the X server together, and the server repaints whatever gets exposed
// with no round trip to us. A picture the view shows again (the halo's twenty turns) is sent
// once and kept by the server.
//
// With a compositor the image is shown translucent, faded by the window's alpha. Without
// one the X server would show translucent pixels dark, so the bounding shape is cut to the
// pixels that are at least half covered, drawn opaque; the alpha then only tells shown (above
// 0) from hidden.
class OverlayWindow final : public QWindow {
    Q_OBJECT
public:
    explicit OverlayWindow(bool compositing);
    ~OverlayWindow() override;

    // Takes the view in, letting the previous one go. `view` may be null.
    void setView(std::unique_ptr<OverlayContent> view);
    OverlayContent* view() const { return view_.get(); }

    // The window's geometry on the root window, in device pixels, and the size in points its
    // view draws at. Sent as one request of our own, not through Qt's geometry handling,
    // and not at all when nothing changed. When the size changes a shown window is redrawn
    // before this returns.
    void place(const QRect& geometry, const QSizeF& viewSize);
    // Where the window is now, when another connection moved it; empty before it is placed.
    QRect placedGeometry() const { return placed_; }
    void notePlacedElsewhere(const QRect& geometry) { placed_ = geometry; }

    // Shows the window, drawn and above every other; use this rather than setVisible(true).
    void map();
    // Hides the window; use this rather than setVisible(false).
    void unmap();

    void setAlpha(double alpha);
    double alpha() const { return alpha_; }

    // Makes the native window anew, with the visual that suits: a shown window comes back
    // hidden and unplaced, for the caller to place and show again.
    void setCompositing(bool compositing);
    bool isCompositing() const { return compositing_; }

    // Draws what changed now instead of at the next pass of the event loop.
    void renderNow();
    // Sends the requests queued on Qt's connection now. Qt flushes it only when its own
    // connection has events to read, which may be long after a move or raise made from a
    // timer or another socket.
    void sendRequests();
    // Recomputes the bounding shape from the next rendered image.
    void invalidateShape();

    // Once the server keeps every picture of the view's animation cycle (the halo's twenty),
    // another thread may show them in turn in the view's stead, so that the event loop does
    // not wake for each tick. `carry` takes the cycle over, or returns false; `takeBack` ends
    // it once the server has carried out every request of the carrier, and tells which of the
    // cycle's pictures shows, if any yet. Whatever changes the window takes the animation back
    // first.
    struct CarriedCycle {
        std::vector<const ServerPicture*> pictures;
        // Whether each picture's shape goes with it (without a compositor).
        bool shaped = false;
        Duration tickPeriod = 0;
    };
    void setCycleCarrier(std::function<bool(const CarriedCycle&)> carry,
                         std::function<std::optional<int>()> takeBack);
    void takeBackAnimation();

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void scheduleRender();
    void showContent(xcb_connection_t* c);
    std::optional<QByteArray> keptPictureKey() const;
    QByteArray keptPictureName(const QByteArray& viewKey) const;
    void renderContent();
    void applyShape(xcb_connection_t* c);
    enum class Spare { Nothing, RevealPicture };
    void forgetPictures(Spare spare);
    void offerCycle();
    void setNativeProperties();
    void setQtEventsWhileMapped(bool all);
    xcb_connection_t* connection() const;

    std::unique_ptr<OverlayContent> view_;
    QRect placed_;
    QSize windowSize_;  // device pixels
    // The view as drawn: premultiplied and faded with a compositor, cut and opaque without
    // one.
    QImage content_;
    std::vector<QRect> opaqueRuns_;
    // The pictures kept for the current view, size and pixel ratio.
    std::unique_ptr<ServerPictures> pictures_;
    qreal picturesRatio_ = 0;
    // The kept picture the window showed as it was last mapped, empty if none.
    QByteArray revealPictureKey_;
    // The bounding shape of what the window shows.
    std::vector<xcb_rectangle_t> shownShape_;
    std::function<bool(const CarriedCycle&)> carryCycle_;
    std::function<std::optional<int>()> takeBackCycle_;
    // The cycle another thread shows, while it does.
    std::optional<CarriedCycle> carriedCycle_;
    double alpha_ = 1.0;
    bool compositing_ = false;
    bool contentDirty_ = true;
    bool shapeDirty_ = true;
    bool renderScheduled_ = false;
    // Qt's own event mask on the window, and whether structure and expose events are taken
    // out of it.
    std::uint32_t qtEventMask_ = 0;
    bool qtEventsQuiet_ = false;
    std::uint8_t depth_ = 0;
};

}  // namespace spotlark
