#pragma once

#include "render/StyleView.h"

namespace spotlark {

// The enlarged arrow: black with a white outline, its tip at the top-left corner.
class CursorShapeView final : public StyleView {
    Q_OBJECT
public:
    using StyleView::StyleView;
    void draw(QPainter& painter) const override;
    std::optional<QByteArray> pictureKey() const override;
};

}  // namespace spotlark
