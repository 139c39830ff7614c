#pragma once

#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <optional>

namespace spotlark {

// A recorded shortcut in the form it is kept in the preferences: the original desktop's
// virtual key code and its modifier masks (Command 256, Shift 512, Option 2048, Control 4096).
// Keeping that form lets preferences move between the desktops unchanged.
struct ShortcutValue {
    std::uint32_t carbonKeyCode = 0;
    std::uint32_t carbonModifiers = 0;
    friend bool operator==(const ShortcutValue&, const ShortcutValue&) = default;

    // The stored value: JSON text {"carbonKeyCode":N,"carbonModifiers":M}. Anything else
    // (absent, false, malformed text, non-integers, numbers outside 0..2^32-1) is no shortcut.
    static std::optional<ShortcutValue> fromStored(const QJsonValue& stored);
    QJsonValue toStored() const;
};

}  // namespace spotlark
