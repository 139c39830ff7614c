#pragma once

#include <QToolButton>

namespace spotlark {

// The panel's ☰ button: opens its menu on a press, and, unlike a plain tool button with an
// instant menu, also through the accessible "ShowMenu" and "Press" actions, so that screen
// readers, switch access and voice control can open it.
class MenuButton final : public QToolButton {
    Q_OBJECT
public:
    explicit MenuButton(QWidget* parent = nullptr);
};

}  // namespace spotlark
