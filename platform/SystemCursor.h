#pragma once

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
};

}  // namespace spotlark
