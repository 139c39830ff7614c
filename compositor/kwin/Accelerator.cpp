/*
 * Turns a GTK-style accelerator into a QKeySequence: a regular expression splits the modifier
 * groups from the key name, each group maps to a Qt modifier, and the key name is resolved through
 * xkbcommon. A failed step yields nothing, while empty text yields an empty sequence, so a caller
 * can tell "no shortcut" from a bad one.
 */
#include "Accelerator.h"

#include <QRegularExpression>

#include <xkbcommon/xkbcommon.h>

namespace Spotlark::KWinBridge {
namespace {

// The match is exact, case included, so <control> is refused. Qt calls the Super key Meta.
std::optional<Qt::KeyboardModifier> modifierFromName(const QString &name)
{
    if (name == QLatin1String("Shift"))
        return Qt::ShiftModifier;
    if (name == QLatin1String("Control"))
        return Qt::ControlModifier;
    if (name == QLatin1String("Alt"))
        return Qt::AltModifier;
    if (name == QLatin1String("Super"))
        return Qt::MetaModifier;
    return std::nullopt;
}

// Qt's key for an X keysym: Latin-1 keysyms are their character, the others are matched
// through their name, which Qt spells like X for the keys a shortcut uses (F1, Home, Space).
std::optional<int> keyFromKeysymName(const QString &name)
{
    const xkb_keysym_t keysym =
        xkb_keysym_from_name(name.toLatin1().constData(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    const uint32_t character = xkb_keysym_to_utf32(keysym);
    // Printable ASCII above the space: "l" (0x6c) becomes "L" (0x4c), which is Qt::Key_L. Space
    // itself (0x20) and control characters such as Return's go on to the lookup by name.
    if (character > 0x20 && character < 0x7f)
        return QChar(char16_t(character)).toUpper().unicode();
    const QKeySequence byName = QKeySequence::fromString(name, QKeySequence::PortableText);
    if (byName.count() != 1)
        return std::nullopt;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const int key = byName[0].toCombined();
#else
    const int key = byName[0];
#endif
    if (key == 0 || key & Qt::KeyboardModifierMask)
        return std::nullopt;
    return key;
}

} // namespace

std::optional<QKeySequence> keySequenceFromAccelerator(const QString &accelerator)
{
    if (accelerator.isEmpty())
        return QKeySequence();
    // "<Control><Alt>l" splits into "<Control><Alt>" and "l". "<Control>" alone does not match,
    // because the key part needs at least one character.
    static const QRegularExpression form(QStringLiteral("^((?:<[A-Za-z]+>)*)([^<>]+)$"));
    const QRegularExpressionMatch match = form.match(accelerator);
    if (!match.hasMatch())
        return std::nullopt;
    int modifiers = 0;
    static const QRegularExpression modifier(QStringLiteral("<([A-Za-z]+)>"));
    for (auto it = modifier.globalMatch(match.captured(1)); it.hasNext();) {
        const std::optional<Qt::KeyboardModifier> known = modifierFromName(it.next().captured(1));
        if (!known)
            return std::nullopt;
        // The flags are combined with OR, so a repeated modifier changes nothing.
        modifiers |= *known;
    }
    const std::optional<int> key = keyFromKeysymName(match.captured(2));
    if (!key)
        return std::nullopt;
    return QKeySequence(modifiers | *key);
}

} // namespace Spotlark::KWinBridge
