#include "render/CursorShapeView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <array>

#include "render/PainterStateGuard.h"

namespace spotlark {
namespace {

// Arrow outline as fractions of the view's width and height, starting at the tip.
constexpr std::array<QPointF, 7> kArrowVertices = {{
    {0.0, 0.0},
    {0.0, 0.865},
    {0.304, 0.665},
    {0.53, 0.989},
    {0.722, 0.93},
    {0.522, 0.616},
    {0.991, 0.616},
}};

}  // namespace

// The arrow is the same picture at every draw of one size.
std::optional<QByteArray> CursorShapeView::pictureKey() const {
    return QByteArrayLiteral("arrow");
}

void CursorShapeView::draw(QPainter& painter) const {
    const double width = bounds().width();
    const double height = bounds().height();
    QPainterPath path;
    path.moveTo(kArrowVertices[0].x() * width, kArrowVertices[0].y() * height);
    for (std::size_t i = 1; i < kArrowVertices.size(); ++i) {
        path.lineTo(kArrowVertices[i].x() * width, kArrowVertices[i].y() * height);
    }
    path.closeSubpath();

    PainterStateGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing, isAntialiased());
    // The outline is centred on the edges; round joins; the cap (Core Graphics' default,
    // butt) never shows on a closed path.
    QPen outline(Qt::white, std::max(0.06 * width, 1.0), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::black);
    painter.drawPath(path);  // filled, then stroked, in one operation
}

}  // namespace spotlark
