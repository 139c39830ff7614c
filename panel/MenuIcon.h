#pragma once

#include <QIcon>
#include <QPalette>

namespace spotlark {

// The face of the panel's menu button: the theme's "open-menu" icon, or three horizontal lines
// in the palette's text colour where the theme has none.
QIcon menuIcon(const QPalette& palette);

}  // namespace spotlark
