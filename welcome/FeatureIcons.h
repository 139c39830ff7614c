#pragma once

#include <QIcon>
#include <QPalette>

namespace spotlark {

// The icon of a welcome feature row by its symbol name, in the palette's accent colour: the
// freedesktop theme's icon where the theme has a fitting one, otherwise our own drawing, so
// the rows have their icons on a bare system too. Spotlark's own icon keeps its colours.
// Unknown symbols give an empty icon.
QIcon featureIcon(const QString& symbol, const QPalette& palette);

}  // namespace spotlark
