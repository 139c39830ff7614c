#pragma once

#include <QObject>
#include <optional>
#include <utility>

#include "shortcut/GlobalShortcuts.h"

namespace spotlark {

// While one of Spotlark's own menus (or any popup of ours) is open, Qt holds the keyboard
// grab and the X server delivers our global hot key nowhere. Installed on the application,
// this watches the keys that reach the popup instead: a press of the stored combination fires
// the shortcut once and is kept from the menu, as is its release; auto-repeats go on to the
// menu and fire nothing.
class MenuShortcutFilter final : public QObject {
    Q_OBJECT
public:
    MenuShortcutFilter(GlobalShortcuts& shortcuts, QString name, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlobalShortcuts& shortcuts_;
    QString name_;
    // The X key code of the press we took, so that its release is taken too.
    std::optional<quint32> heldKeyCode_;
    // The key code and time of the last release we took.
    std::optional<std::pair<quint32, quint64>> released_;
};

}  // namespace spotlark
