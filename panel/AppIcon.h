#pragma once

#include <QByteArray>
#include <QIcon>

namespace spotlark {

// Spotlark's icon, the pointer with rays, rendered from its SVG at each size a tray, a
// title bar or a dialog asks for, so small sizes stay crisp.
QIcon appIcon();

// The icon's SVG text, and an icon rendered from any SVG text in the same sizes.
QByteArray appIconSvg();
QIcon iconFromSvg(const QByteArray& svg);

}  // namespace spotlark
