#pragma once

#include <xcb/xcb.h>

#include <QBackingStore>
#include <QImage>
#include <QWindow>
#include <memory>
#include <vector>

#include "render/StyleView.h"

namespace spotlark {

// The native overlay window: override-redirect, never focused, input passes through it, an
// ARGB visual. It renders its content view into an image and puts that on screen itself, so
// a new size, its content and its shape reach the X server together.
//
// With a compositor the image is shown translucent, faded by the window's alpha. Without
// one the X server would show translucent pixels dark, so the bounding shape is cut to the
// pixels that are at least half covered, drawn opaque; the alpha then only tells shown (above
// 0) from hidden.
class OverlayWindow final : public QWindow {
    Q_OBJECT
public:
    OverlayWindow();
    ~OverlayWindow() override;

    // Takes the view in, letting the previous one go. `view` may be null.
    void setView(std::unique_ptr<StyleView> view);
    StyleView* view() const { return view_.get(); }

    // The window's geometry in desktop coordinates and the size its view draws at. When the
    // view's size changes the window is redrawn before this returns.
    void place(const QRect& geometry, const QSizeF& viewSize);

    void setAlpha(double alpha);
    double alpha() const { return alpha_; }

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

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void scheduleRender();
    void renderContent();
    void applyShape();
    void flush();
    void setNativeProperties();
    xcb_connection_t* connection() const;

    std::unique_ptr<StyleView> view_;
    std::unique_ptr<QBackingStore> backingStore_;
    // The view as drawn: premultiplied with a compositor, cut and opaque without one.
    QSize windowSize_;
    QImage content_;
    std::vector<QRect> opaqueRuns_;
    double alpha_ = 1.0;
    bool compositing_ = false;
    bool contentDirty_ = true;
    bool shapeDirty_ = true;
    bool renderScheduled_ = false;
};

}  // namespace spotlark
