#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace spotlark {

// The largest overlay side the window accepts. Far above anything the size slider makes
// (its largest pulse is a few hundred pixels), low enough that one buffer stays at 64 MB.
inline constexpr int kMaxOverlaySide = 4096;

// The window geometry for a desktop frame: edges rounded to whole pixels (so the top-left
// anchor never drifts by rounding the size), each side clamped to 1..kMaxOverlaySide, the
// origin clamped to what the X protocol can carry. Empty when the origin is not a finite
// number: such a window cannot be placed anywhere meaningful and is not shown.
std::optional<QRect> overlayWindowGeometry(const QRectF& desktopFrame);

// The size handed to the content view: the frame's size with each side clamped to
// 0..kMaxOverlaySide (NaN counts as 0), so a collapsing frame draws nothing at all.
QSizeF overlayContentSize(const QSizeF& frameSize);

}  // namespace spotlark
