/*
 * Declares the pane and gives access to its controls. The widgets are children of the pane, so the
 * returned pointers are valid only while it lives.
 */
#pragma once

#include <QWidget>

#include "settings/UpdaterController.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace spotlark {

// The updater's preferences, bound both ways to the shared UpdaterController.
class UpdateSettingsPane final : public QWidget {
    Q_OBJECT
public:
    explicit UpdateSettingsPane(UpdaterController& updater, QWidget* parent = nullptr);

    QCheckBox* automaticChecksSwitch() const { return automaticChecks_; }
    QCheckBox* automaticDownloadsSwitch() const { return automaticDownloads_; }
    QComboBox* intervalPicker() const { return interval_; }
    QPushButton* checkNowButton() const { return checkNow_; }

private:
    // Both also serve as receivers of the controller's change signals, so they must accept a value
    // already shown.
    void showInterval(double seconds);
    void showAutomaticChecks(bool enabled);

    QCheckBox* automaticChecks_;
    QCheckBox* automaticDownloads_;
    QComboBox* interval_;
    QPushButton* checkNow_;
};

}  // namespace spotlark
