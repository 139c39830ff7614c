#pragma once

#include <QColor>

#include "render/StyleGeometry.h"
#include "render/StyleView.h"

namespace spotlark {

// The ring style: an accent ring with a 1-point black border on each side, inset so
// that the border's outer edge touches the bounds. An ellipse when the view is not square.
class CursorRingView final : public StyleView {
    Q_OBJECT
public:
    using StyleView::StyleView;
    void draw(QPainter& painter) const override;
    std::optional<QByteArray> pictureKey() const override;
};

// The ring's two passes, in order: outline (black, lw + 2), then accent (lw). Shared with the
// crosshair view, whose first steps are exactly these. Expects an antialiased painter.
void paintRing(QPainter& painter, const RingGeometry& geometry, const QColor& accent);

}  // namespace spotlark
