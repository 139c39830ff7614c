/*
 * Builds the readable text of a shortcut from its key code and modifier mask. shortcutText writes
 * a prefix for each recognised modifier bit and appends the label that keyLabel finds for the key.
 * keyLabel goes from the fixed names to the character the layout gives, and finally to the bare
 * code number. Nothing is cached, so the text depends on the layout passed with each call.
 */
#include "shortcut/ShortcutText.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <array>

#include "shortcut/CarbonKeyMap.h"

namespace spotlark {

// The catalogue context of the key names. lupdate files a tr() call under the class it is made
// through; a bare function would file it under the namespace, which no lookup uses.
class ShortcutText final {
    Q_DECLARE_TR_FUNCTIONS(spotlark::ShortcutText)
};

namespace {

struct NamedKey {
    std::uint32_t carbonKeyCode;
    Qt::Key key;
};

// Keys whose label is a name rather than what they type; Qt supplies the translated names.
constexpr std::array kNamedKeys{
    NamedKey{0x24, Qt::Key_Return},     NamedKey{0x30, Qt::Key_Tab},
    NamedKey{0x31, Qt::Key_Space},      NamedKey{0x33, Qt::Key_Backspace},
    NamedKey{0x35, Qt::Key_Escape},     NamedKey{0x75, Qt::Key_Delete},
    NamedKey{0x72, Qt::Key_Insert},     NamedKey{0x73, Qt::Key_Home},
    NamedKey{0x77, Qt::Key_End},        NamedKey{0x74, Qt::Key_PageUp},
    NamedKey{0x79, Qt::Key_PageDown},   NamedKey{0x7B, Qt::Key_Left},
    NamedKey{0x7C, Qt::Key_Right},      NamedKey{0x7D, Qt::Key_Down},
    NamedKey{0x7E, Qt::Key_Up},         NamedKey{0x7A, Qt::Key_F1},
    NamedKey{0x78, Qt::Key_F2},         NamedKey{0x63, Qt::Key_F3},
    NamedKey{0x76, Qt::Key_F4},         NamedKey{0x60, Qt::Key_F5},
    NamedKey{0x61, Qt::Key_F6},         NamedKey{0x62, Qt::Key_F7},
    NamedKey{0x64, Qt::Key_F8},         NamedKey{0x65, Qt::Key_F9},
    NamedKey{0x6D, Qt::Key_F10},        NamedKey{0x67, Qt::Key_F11},
    NamedKey{0x6F, Qt::Key_F12},        NamedKey{0x69, Qt::Key_F13},
    NamedKey{0x6B, Qt::Key_F14},        NamedKey{0x71, Qt::Key_F15},
    NamedKey{0x6A, Qt::Key_F16},        NamedKey{0x40, Qt::Key_F17},
    NamedKey{0x4F, Qt::Key_F18},        NamedKey{0x50, Qt::Key_F19},
    NamedKey{0x5A, Qt::Key_F20},        NamedKey{0x4C, Qt::Key_Enter},
    NamedKey{0x47, Qt::Key_NumLock},    NamedKey{0x48, Qt::Key_VolumeUp},
    NamedKey{0x49, Qt::Key_VolumeDown}, NamedKey{0x4A, Qt::Key_VolumeMute},
};

// Keys that get the "Num" prefix, which tells them apart from other keys with the same character.
// A code also present in kNamedKeys would never reach this check, because keyLabel returns its
// name first.
constexpr std::array<std::uint32_t, 17> kKeypadKeys{
    0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5B,
    0x5C, 0x41, 0x43, 0x45, 0x4E, 0x4B, 0x51, 0x5F,
};

QString keyLabel(std::uint32_t carbonKeyCode, const KeyboardLayout& layout) {
    // Names must be tried before the layout: Space, for one, would otherwise be labelled with an
    // invisible blank.
    for (const auto& named : kNamedKeys) {
        if (named.carbonKeyCode == carbonKeyCode) {
            return QKeySequence(named.key).toString(QKeySequence::NativeText);
        }
    }
    const auto xKeyCode = xKeyCodeFromCarbon(carbonKeyCode);
    const QString character = xKeyCode ? layout.characterOf(*xKeyCode).toUpper() : QString();
    // Covers both a code with no X counterpart and a key without a character. Testing this before
    // the keypad list avoids a "Num" with nothing after it. The number is decimal: code 0x0A would
    // read "Key 10".
    if (character.isEmpty()) return ShortcutText::tr("Key %1").arg(carbonKeyCode);
    if (std::ranges::find(kKeypadKeys, carbonKeyCode) != kKeypadKeys.end()) {
        return ShortcutText::tr("Num %1").arg(character);
    }
    return character;
}

}  // namespace

QString shortcutText(const ShortcutValue& value, const KeyboardLayout& layout) {
    QString text;
    // The bits are tested independently, so unknown ones are ignored and a zero mask leaves just
    // the key label. For example, 4352 (4096 + 256) with code 0x60 gives "Ctrl+Super+F5" when
    // untranslated.
    if (value.carbonModifiers & kCarbonControl) text += ShortcutText::tr("Ctrl") + u'+';
    if (value.carbonModifiers & kCarbonOption) text += ShortcutText::tr("Alt") + u'+';
    if (value.carbonModifiers & kCarbonShift) text += ShortcutText::tr("Shift") + u'+';
    if (value.carbonModifiers & kCarbonCommand) text += ShortcutText::tr("Super") + u'+';
    return text + keyLabel(value.carbonKeyCode, layout);
}

}  // namespace spotlark
