#include "platform/OverlayContent.h"

namespace spotlark {

// Content without a cycle has one picture.
void OverlayContent::drawCyclePicture(QPainter& painter, std::size_t) const {
    draw(painter);
}

}  // namespace spotlark
