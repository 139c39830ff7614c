#pragma once

#include <QPointF>

namespace spotlark {

class PointerSource {
public:
    PointerSource() = default;
    PointerSource(const PointerSource&) = delete;
    PointerSource& operator=(const PointerSource&) = delete;
    virtual ~PointerSource() = default;

    // Global pointer position in points: origin at the bottom-left corner of the primary
    // screen, y growing upwards.
    virtual QPointF position() = 0;
};

}  // namespace spotlark
