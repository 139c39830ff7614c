#pragma once

#include <functional>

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
    void setRestoredHandler(std::function<void()> handler) override {
        restoredHandler = std::move(handler);
    }
    bool isHidden() const { return depth > 0; }

    // What the hang watchdog does: every hide undone from another thread, and the main thread
    // told when it runs again.
    void restoreAfterHang() {
        shows += depth;
        depth = 0;
        if (restoredHandler) restoredHandler();
    }

    int hides = 0;
    int shows = 0;
    int depth = 0;
    std::function<void()> restoredHandler;
};

}  // namespace spotlark::testing
