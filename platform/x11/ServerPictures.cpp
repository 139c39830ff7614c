/*
 * Uploads images into pixmaps on the X server and finds them again by key. Both keep() and once()
 * go through upload(), but only keep() enters the result in kept_, so clear(), clearExcept() and
 * the destructor do not free a pixmap made by once(). The connection is borrowed and has to stay
 * open until the destructor has sent its last requests.
 */
#include "platform/x11/ServerPictures.h"

#include <QtEndian>
#include <algorithm>

namespace spotlark {
namespace {

// The casts keep 16 bits, so a coordinate or side outside that range would wrap.
std::vector<xcb_rectangle_t> toRectangles(const std::vector<QRect>& shape) {
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(shape.size());
    for (const QRect& r : shape) {
        rectangles.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                              std::uint16_t(r.height())});
    }
    return rectangles;
}

}  // namespace

// Order counts: the same area cut into other rectangles, or listed in another order, compares as
// different.
bool sameRectangles(const std::vector<xcb_rectangle_t>& a, const std::vector<xcb_rectangle_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const xcb_rectangle_t& r, const xcb_rectangle_t& s) {
                          return r.x == s.x && r.y == s.y && r.width == s.width &&
                                 r.height == s.height;
                      });
}

ServerPictures::ServerPictures(xcb_connection_t* connection, xcb_window_t window,
                               std::uint8_t depth)
    : connection_(connection), window_(window), depth_(depth) {}

ServerPictures::~ServerPictures() {
    clear();
    if (gc_ != XCB_NONE) xcb_free_gc(connection_, gc_);
}

const ServerPicture* ServerPictures::find(const QByteArray& key) const {
    const auto it = kept_.constFind(key);
    return it == kept_.cend() ? nullptr : &it.value();
}

// An older picture under the key has its pixmap freed first, since overwriting the entry would
// lose the id needed for that. The result refers into kept_, so use it before the next keep() or
// clear().
const ServerPicture& ServerPictures::keep(const QByteArray& key, const QImage& image,
                                          const std::vector<QRect>& shape) {
    if (const ServerPicture* old = find(key)) free(*old);
    return kept_[key] = once(image, shape);
}

ServerPicture ServerPictures::once(const QImage& image, const std::vector<QRect>& shape) {
    return {upload(image), toRectangles(shape)};
}

void ServerPictures::free(const ServerPicture& picture) {
    if (picture.pixmap != XCB_PIXMAP_NONE) xcb_free_pixmap(connection_, picture.pixmap);
}

void ServerPictures::clear() {
    for (const ServerPicture& picture : std::as_const(kept_)) free(picture);
    kept_.clear();
}

void ServerPictures::clearExcept(const QByteArray& spared) {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it.key() == spared) {
            ++it;
            continue;
        }
        free(it.value());
        it = kept_.erase(it);
    }
}

// A 24 or 32 bit deep ZPixmap holds one 32-bit word per pixel, as a premultiplied ARGB32 image
// does, in the server's byte order; rows go in bands that fit the largest request.
xcb_pixmap_t ServerPictures::upload(const QImage& image) {
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    const int width = std::max(image.width(), 1);
    const int height = std::max(image.height(), 1);
    xcb_create_pixmap(connection_, depth_, pixmap, window_, std::uint16_t(width),
                      std::uint16_t(height));
    // One graphics context serves every upload: X accepts it for any drawable with the root and
    // depth of the pixmap it was made for.
    if (gc_ == XCB_NONE) {
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, pixmap, 0, nullptr);
    }
    // A null image yields a 1 by 1 pixmap whose pixel is not written here.
    if (image.isNull()) return pixmap;

    QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (xcb_get_setup(connection_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST) {
        for (int y = 0; y < pixels.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) row[x] = qToBigEndian(row[x]);
        }
    }
    const std::size_t stride = std::size_t(pixels.width()) * 4;
    constexpr std::size_t kPutImageHeader = 24;
    const std::size_t largest = std::size_t(xcb_get_maximum_request_length(connection_)) * 4;
    // At a width of 300 the stride is 1200 bytes; a limit of 65535 words leaves 262116 bytes after
    // the header, which is 218 rows a band, so 500 rows go as 218, 218 and 64. The minimum of 1
    // keeps the loop advancing.
    const int rowsPerBand = int(std::max<std::size_t>((largest - kPutImageHeader) / stride, 1));
    for (int top = 0; top < pixels.height(); top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, pixels.height() - top);
        const auto* band = pixels.constScanLine(top);
        // The image's rows are contiguous, with no padding at 4 bytes a pixel.
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_,
                      std::uint16_t(pixels.width()), std::uint16_t(rows), 0, std::int16_t(top), 0,
                      depth_, std::uint32_t(stride * rows), band);
    }
    return pixmap;
}

}  // namespace spotlark
