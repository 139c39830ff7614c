/*
 * Holds a pointer position that tests set directly, counting reads made through position() only.
 */
#pragma once

#include "platform/PointerSource.h"

namespace spotlark::testing {

class FakePointer final : public PointerSource {
public:
    QPointF position() override {
        ++reads;
        return at;
    }
    void moveBy(double dx, double dy) { at += QPointF(dx, dy); }

    QPointF at{500.0, 400.0};
    int reads = 0;
};

}  // namespace spotlark::testing
