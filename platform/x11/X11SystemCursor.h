#pragma once

#include "platform/SystemCursor.h"
#include "platform/x11/XcbConnection.h"

namespace spotlark {

// Hides the pointer with XFixes on a connection of its own. The X server shows the cursor
// again when that connection closes, so even a crashed or killed Spotlark never leaves it
// hidden. A show without a matching hide is ignored (the server would answer BadMatch).
class X11SystemCursor final : public SystemCursor {
public:
    explicit X11SystemCursor(const char* displayName = nullptr);
    ~X11SystemCursor() override;

    void hide() override;
    void show() override;

private:
    XcbConnection connection_;
    bool usable_ = false;
    int hideCount_ = 0;
};

}  // namespace spotlark
