#pragma once

#include <QHash>

#include "platform/KeyboardLayout.h"

namespace spotlark::test {

// A layout with only the keys a test names: X key code to the text it types.
class FakeKeyboardLayout final : public KeyboardLayout {
public:
    QString characterOf(std::uint32_t xKeyCode) const override {
        return characters.value(xKeyCode);
    }
    QHash<std::uint32_t, QString> characters;
};

}  // namespace spotlark::test
