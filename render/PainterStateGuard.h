#pragma once

#include <QPainter>

namespace spotlark {

// Saves the painter's state and restores it at the end of the scope, so that a view's pens,
// hints and transforms never leak into the hosting window's painter.
class PainterStateGuard final {
public:
    explicit PainterStateGuard(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~PainterStateGuard() { painter_.restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter& painter_;
};

}  // namespace spotlark
