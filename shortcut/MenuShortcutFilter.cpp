#include "shortcut/MenuShortcutFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "shortcut/CarbonKeyMap.h"

namespace spotlark {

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
        return true;
    }
    if (key->isAutoRepeat()) return false;
    const auto stored = shortcuts_.shortcut(name_);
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
