#pragma once

#include "render/StyleView.h"

namespace spotlark {

// The crosshair ring style: the ring of CursorRingView, four butt-ended ticks
// pointing inwards from the ring's centre line, and an accent dot with a fixed 1.5-point
// black outline in the middle.
class CursorCrosshairRingView final : public StyleView {
    Q_OBJECT
public:
    using StyleView::StyleView;
    void draw(QPainter& painter) const override;
    std::optional<QByteArray> pictureKey() const override;
};

}  // namespace spotlark
