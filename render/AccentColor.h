#pragma once

#include <QColor>

namespace spotlark {

// The original's system accent colour (controlAccentColor): the desktop palette's highlight
// colour, read afresh at every draw so that a palette change shows at the next frame. Made
// opaque, as the text's colours are: a translucent highlight would let the black outline
// show through the ring.
QColor accentColor();

}  // namespace spotlark
