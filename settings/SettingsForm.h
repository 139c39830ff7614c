#pragma once

#include <QString>

class QAbstractButton;
class QFormLayout;
class QWidget;

namespace spotlark {

// Every pane is a grouped form: titled sections stacked from the top, as tall as their
// content and as wide as the window.
class SettingsForm final {
public:
    explicit SettingsForm(QWidget* pane);

    // A new titled section; its rows go into the returned layout.
    QFormLayout* addSection(const QString& title);
    // The accent colour for a button's text, as the window's call-to-action buttons have.
    static void tintWithAccent(QAbstractButton* button);

private:
    QWidget* pane_;
};

}  // namespace spotlark
