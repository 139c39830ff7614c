#pragma once

#include "platform/SystemCursor.h"

namespace spotlark::testing {

// Counts like the real hide/show pair, which nests.
class FakeSystemCursor final : public SystemCursor {
public:
    void hide() override {
        ++hides;
        ++depth;
    }
    void show() override {
        ++shows;
        --depth;
    }
    bool isHidden() const { return depth > 0; }

    int hides = 0;
    int shows = 0;
    int depth = 0;
};

}  // namespace spotlark::testing
