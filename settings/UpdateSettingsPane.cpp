/*
 * Builds a page of update choices and keeps it in step with the updater in both directions. The
 * constructor lays out the rows, loads the updater's current values and only then connects the
 * signals. User edits go straight to the updater's setters, and its change signals come back
 * through the two show methods or directly into the download checkbox.
 */
#include "settings/UpdateSettingsPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "settings/SettingsForm.h"

namespace spotlark {

UpdateSettingsPane::UpdateSettingsPane(UpdaterController& updater, QWidget* parent)
    : QWidget(parent),
      automaticChecks_(new QCheckBox(tr("Automatically check for updates"), this)),
      automaticDownloads_(new QCheckBox(tr("Automatically download updates"), this)),
      interval_(new QComboBox(this)),
      checkNow_(new QPushButton(tr("Check for Updates\u2026"), this)) {
    SettingsForm form(this);
    QFormLayout* section = form.addSection(tr("Spotlark Update"));

    if (updater.isInstalledByPackageManager()) {
        // Its files are the package manager's: Spotlark may tell of a new version, but a file
        // it downloaded would be meant for another kind of install.
        auto* note = new QLabel(tr("Spotlark was installed by your package manager, which also "
                                   "brings its new versions. Spotlark can tell you of them but "
                                   "downloads none."),
                                this);
        note->setWordWrap(true);
        note->setTextFormat(Qt::PlainText);
        section->addRow(note);
        // The checkbox still exists as a child of the pane, so the code below can use it without a
        // check. It gets no row, and unhidden it would appear outside the layout.
        automaticDownloads_->hide();
    }
    automaticChecks_->setAccessibleName(automaticChecks_->text());
    automaticDownloads_->setAccessibleName(automaticDownloads_->text());
    section->addRow(automaticChecks_);
    if (!updater.isInstalledByPackageManager()) section->addRow(automaticDownloads_);

    for (const auto& option : checkIntervalOptions) {
        interval_->addItem(tr(option.label), option.seconds);
    }
    auto* intervalLabel = new QLabel(tr("Check interval:"), this);
    intervalLabel->setBuddy(interval_);
    interval_->setAccessibleName(tr("Check interval"));
    section->addRow(intervalLabel, interval_);

    checkNow_->setAccessibleName(checkNow_->text());
    SettingsForm::tintWithAccent(checkNow_);
    section->addRow(checkNow_);

    // Loaded before the connections exist, so filling in the page writes nothing back to the
    // updater.
    automaticChecks_->setChecked(updater.automaticallyChecksForUpdates());
    automaticDownloads_->setChecked(updater.automaticallyDownloadsUpdates());
    showAutomaticChecks(updater.automaticallyChecksForUpdates());
    showInterval(updater.updateCheckInterval());

    connect(automaticChecks_, &QCheckBox::toggled, &updater,
            &UpdaterController::setAutomaticallyChecksForUpdates);
    connect(automaticDownloads_, &QCheckBox::toggled, &updater,
            &UpdaterController::setAutomaticallyDownloadsUpdates);
    // Unlike currentIndexChanged, activated fires only for a user's choice, so showInterval never
    // sends a value back to the updater.
    connect(interval_, &QComboBox::activated, &updater, [this, &updater](int index) {
        updater.setUpdateCheckInterval(interval_->itemData(index).toDouble());
    });
    connect(checkNow_, &QPushButton::clicked, &updater, &UpdaterController::checkForUpdates);

    connect(&updater, &UpdaterController::automaticallyChecksForUpdatesChanged, this,
            &UpdateSettingsPane::showAutomaticChecks);
    connect(&updater, &UpdaterController::automaticallyDownloadsUpdatesChanged, automaticDownloads_,
            &QCheckBox::setChecked);
    connect(&updater, &UpdaterController::updateCheckIntervalChanged, this,
            &UpdateSettingsPane::showInterval);
}

// Once connected, a changed check mark also emits toggled and calls the updater's setter with the
// same value. A repeated signal then changes nothing here, which ends the loop.
void UpdateSettingsPane::showAutomaticChecks(bool enabled) {
    automaticChecks_->setChecked(enabled);
    // Greyed out, never reset: turning checks back on brings the earlier choices back.
    automaticDownloads_->setEnabled(enabled);
    interval_->setEnabled(enabled);
}

// findData returns -1 when nothing matches, and index -1 clears the selection.
void UpdateSettingsPane::showInterval(double seconds) {
    // An interval none of the choices has shows no selection until the user picks one.
    interval_->setCurrentIndex(interval_->findData(seconds));
}

}  // namespace spotlark
