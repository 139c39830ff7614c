#include "shortcut/MenuShortcutFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "shortcut/CarbonKeyMap.h"

namespace spotlark {
namespace {

bool isModifierOf(int qtKey, std::uint32_t carbonModifiers) {
    switch (qtKey) {
        case Qt::Key_Control:
            return carbonModifiers & kCarbonControl;
        case Qt::Key_Alt:
            return carbonModifiers & kCarbonOption;
        case Qt::Key_Shift:
            return carbonModifiers & kCarbonShift;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return carbonModifiers & kCarbonCommand;
        default:
            return false;
    }
}

}  // namespace

MenuShortcutFilter::MenuShortcutFilter(GlobalShortcuts& shortcuts, QString name, QObject* parent)
    : QObject(parent), shortcuts_(shortcuts), name_(std::move(name)) {}

bool MenuShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != popup) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        if (key->isAutoRepeat() || heldKeyCode_ != key->nativeScanCode()) return false;
        heldKeyCode_.reset();
        released_ = {key->nativeScanCode(), key->timestamp()};
        return true;
    }
    // Qt's connection does not ask for detectable auto-repeat, so a held key may arrive as
    // release-and-press pairs with one timestamp; such a press is a repeat too.
    const bool isRepeat =
        key->isAutoRepeat() || (released_ && released_->first == key->nativeScanCode() &&
                                released_->second == key->timestamp());
    if (isRepeat) {
        if (released_ && released_->first == key->nativeScanCode()) {
            heldKeyCode_ = key->nativeScanCode();
        }
        return false;
    }
    const auto stored = shortcuts_.shortcut(name_);
    if (stored && isModifierOf(key->key(), stored->carbonModifiers)) {
        // A menu closes on a lone Alt; the first keys of the combination must not close it
        // before the combination is complete.
        return true;
    }
    const auto keyCode = carbonKeyCodeFromX(key->nativeScanCode());
    if (!stored || !keyCode || *keyCode != stored->carbonKeyCode ||
        carbonModifiersFromX(key->nativeModifiers()) != stored->carbonModifiers) {
        return false;
    }
    heldKeyCode_ = key->nativeScanCode();
    shortcuts_.triggerKeyDown(name_);
    return true;
}

}  // namespace spotlark
