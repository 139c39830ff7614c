#pragma once

#include <QWidget>

#include "settings/SettingsEnvironment.h"

class QStackedWidget;
class QTabBar;

namespace spotlark {

class GeneralSettingsPane;
class UpdateSettingsPane;

// The three tabs, General, Update and Donation. The window is as tall as the tab on show
// needs and no wider than kMaximumWidth unless a translation's texts need more. (A QTabWidget would
// be as tall as its tallest page, so the bar and the pages are laid out here.)
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 400;

    explicit SettingsView(const SettingsEnvironment& environment, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabBar_; }
    QStackedWidget* pages() const { return pages_; }
    GeneralSettingsPane* generalPane() const { return general_; }
    UpdateSettingsPane* updatePane() const { return update_; }

private:
    void addPage(QWidget* page, const QIcon& icon, const QString& title);
    void fitSelectedTab();

    QTabBar* tabBar_;
    QStackedWidget* pages_;
    GeneralSettingsPane* general_;
    UpdateSettingsPane* update_;
};

}  // namespace spotlark
