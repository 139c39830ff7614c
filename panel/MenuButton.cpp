#include "panel/MenuButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>

namespace spotlark {
namespace {

// Qt's own tool-button interface offers ShowMenu for an instant-popup button but ignores it.
class AccessibleMenuButton final : public QAccessibleWidget {
public:
    explicit AccessibleMenuButton(MenuButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override {
        if (!widget()->isEnabled()) return QAccessibleWidget::actionNames();
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (!widget()->isEnabled()) return;
        // The menu runs its own event loop; opened later, it does not hold up the caller, an
        // assistive technology waiting for the action's answer.
        QMetaObject::invokeMethod(static_cast<QToolButton*>(widget()), &QToolButton::showMenu,
                                  Qt::QueuedConnection);
    }
};

QAccessibleInterface* accessibleMenuButton(const QString& className, QObject* object) {
    if (className == QLatin1String(MenuButton::staticMetaObject.className()))
        return new AccessibleMenuButton(static_cast<MenuButton*>(object));
    return nullptr;
}

}  // namespace

MenuButton::MenuButton(QWidget* parent) : QToolButton(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleMenuButton);
        return true;
    }();
    Q_UNUSED(installed);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);
    // The face is the three lines alone, without the drop-down arrow.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
}

}  // namespace spotlark
