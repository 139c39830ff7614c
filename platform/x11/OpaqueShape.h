#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace spotlark {

// Without a compositor the X server shows a window's colour bits and ignores their alpha, so
// a translucent pixel would show dark. This keeps the pixels that are at least half covered,
// makes them opaque with their colour un-premultiplied, clears the others, and returns the
// kept pixels as rectangles (one per horizontal run) for the window's bounding shape.
// `image` must be in QImage::Format_ARGB32_Premultiplied; it is changed in place.
std::vector<QRect> makeOpaqueShape(QImage& image);

}  // namespace spotlark
