#pragma once

#include "platform/KeyboardLayout.h"

namespace spotlark {

// Reads the X server's current key map on each question, so a layout switched while the
// program runs is named correctly at the next redraw.
class X11KeyboardLayout final : public KeyboardLayout {
public:
    QString characterOf(std::uint32_t xKeyCode) const override;
};

}  // namespace spotlark
