/*
 * Builds the menu shortcut list afresh on each call, so titles follow the current translation; the
 * comma is matched by key position.
 */
#include "shortcut/MenuKeyEquivalent.h"

#include <QCoreApplication>

#include "shortcut/CarbonKeyMap.h"

namespace spotlark {
namespace {

constexpr std::uint32_t kCarbonComma = 0x2B;

}  // namespace

std::vector<MenuKeyEquivalent> spotlarkMenuKeyEquivalents() {
    return {
        {QCoreApplication::translate("spotlark::CursorOverlayView", "Settings\u2026"),
         ShortcutValue{kCarbonComma, kCarbonControl}},
    };
}

}  // namespace spotlark
