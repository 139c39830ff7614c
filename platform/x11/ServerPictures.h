#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRect>
#include <vector>

namespace spotlark {

// A picture of the overlay window kept by the X server: its pixels in a pixmap of the
// window's depth, and the rectangles of its bounding shape.
struct ServerPicture {
    xcb_pixmap_t pixmap = XCB_PIXMAP_NONE;
    std::vector<xcb_rectangle_t> shape;
};

bool sameRectangles(const std::vector<xcb_rectangle_t>& a, const std::vector<xcb_rectangle_t>& b);

// The pictures a window shows again and again (the halo's twenty turns), sent to the X
// server once each, so that showing one again is a few small requests and no pixels.
class ServerPictures final {
public:
    // Pixmaps are made for `window` and its depth, on `connection`.
    ServerPictures(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth);
    ServerPictures(const ServerPictures&) = delete;
    ServerPictures& operator=(const ServerPictures&) = delete;
    ~ServerPictures();

    // The picture kept under `key`, or null.
    const ServerPicture* find(const QByteArray& key) const;
    // Sends `image` (premultiplied ARGB, the window's size in pixels) and keeps it under `key`.
    const ServerPicture& keep(const QByteArray& key, const QImage& image,
                              const std::vector<QRect>& shape);
    // Sends `image` for one showing only: the caller frees the pixmap once it is in use.
    ServerPicture once(const QImage& image, const std::vector<QRect>& shape);
    void free(const ServerPicture& picture);
    // Frees every kept picture, or every one but `spared`.
    void clear();
    void clearExcept(const QByteArray& spared);
    int count() const { return int(kept_.size()); }

private:
    xcb_pixmap_t upload(const QImage& image);

    xcb_connection_t* connection_;
    xcb_window_t window_;
    std::uint8_t depth_;
    xcb_gcontext_t gc_ = XCB_NONE;
    QHash<QByteArray, ServerPicture> kept_;
};

}  // namespace spotlark
