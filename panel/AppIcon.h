#pragma once

#include <QIcon>

namespace spotlark {

// Spotlark's own icon, the pointer with rays, rendered from its SVG at each size a tray, a
// title bar or a dialog asks for, so small sizes stay crisp.
QIcon appIcon();

}  // namespace spotlark
