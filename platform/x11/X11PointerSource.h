#pragma once

#include "platform/PointerSource.h"

namespace spotlark {

// The X server's pointer, asked anew on every call (one round trip on Qt's connection), in
// the engine's coordinates relative to the current primary screen.
class X11PointerSource final : public PointerSource {
public:
    QPointF position() override;
};

}  // namespace spotlark
