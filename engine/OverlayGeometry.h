#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "engine/CursorStyle.h"

namespace spotlark {

// Geometry of the overlay window in global points (y up). Pure functions.

// The window size for a style at a scale.
QSizeF overlaySize(CursorStyle style, double scale);

// The window origin that keeps the style's anchor on `pointer`: the arrow's top-left corner
// (its tip), or the centre of a ring.
QPointF anchoredOrigin(CursorStyle style, QPointF pointer, QSizeF size);

// The frame of `size` with the same anchor as `current`.
QRectF anchoredFrame(CursorStyle style, const QRectF& current, QSizeF size);

}  // namespace spotlark
