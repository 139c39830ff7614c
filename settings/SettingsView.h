#pragma once

#include <QWidget>

#include "settings/SettingsEnvironment.h"

class QTabWidget;

namespace spotlark {

class GeneralSettingsPane;
class UpdateSettingsPane;

// The three tabs, General, Update and Donation; the window is as tall as the tab on show
// and never wider than kMaximumWidth.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 400;

    explicit SettingsView(const SettingsEnvironment& environment, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    GeneralSettingsPane* generalPane() const { return general_; }
    UpdateSettingsPane* updatePane() const { return update_; }

private:
    void fitSelectedTab(int index);

    QTabWidget* tabs_;
    GeneralSettingsPane* general_;
    UpdateSettingsPane* update_;
};

}  // namespace spotlark
