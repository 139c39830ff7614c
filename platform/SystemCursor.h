#pragma once

#include <functional>

namespace spotlark {

// The system pointer's visibility. Hides and shows nest: every hide needs one show.
class SystemCursor {
public:
    SystemCursor() = default;
    SystemCursor(const SystemCursor&) = delete;
    SystemCursor& operator=(const SystemCursor&) = delete;
    virtual ~SystemCursor() = default;

    virtual void hide() = 0;
    virtual void show() = 0;

    // `handler` runs on the main thread after the pointer was shown again without a show()
    // (a watchdog did it while the main thread stood still); no hide is outstanding then.
    virtual void setRestoredHandler(std::function<void()> handler) = 0;
};

}  // namespace spotlark
