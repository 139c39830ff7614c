/*
 * Lays out the login switch, the shortcut recorder and the bug-report button, and wires them up
 * once in the constructor. Clicks on the switch go to the controller and its signal brings the
 * resulting state back, so the box ends up showing the controller's value. The report button
 * builds its mail URL at each click and hands it to `openUrl`.
 */
#include "settings/GeneralSettingsPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "BuildSettings.h"
#include "settings/BugReportMail.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsIcons.h"
#include "shortcut/KeyboardShortcuts.h"
#include "shortcut/ShortcutRecorder.h"

namespace spotlark {

GeneralSettingsPane::GeneralSettingsPane(LaunchAtLoginController& launchAtLogin,
                                         GlobalShortcuts& shortcuts, const KeyboardLayout& layout,
                                         OpenUrl openUrl, QWidget* parent)
    : QWidget(parent),
      launchAtLoginSwitch_(new QCheckBox(tr("Start Spotlark at Login"), this)),
      recorder_(new ShortcutRecorder(shortcuts, kShowCursorShortcutName, layout, this)) {
    SettingsForm form(this);
    QFormLayout* general = form.addSection(tr("General"));

    launchAtLoginSwitch_->setAccessibleName(launchAtLoginSwitch_->text());
    launchAtLoginSwitch_->setChecked(launchAtLogin.isEnabled());
    // The controller decides the direction from its own state; the click only asks for a flip.
    connect(launchAtLoginSwitch_, &QCheckBox::clicked, &launchAtLogin,
            &LaunchAtLoginController::toggle);
    // The click has already flipped the box, so after a refused change this signal, sent even for
    // an unchanged value, puts it back. setChecked emits no `clicked`, hence no second toggle.
    connect(&launchAtLogin, &LaunchAtLoginController::isEnabledChanged, launchAtLoginSwitch_,
            &QCheckBox::setChecked);
    general->addRow(launchAtLoginSwitch_);

    auto* recorderLabel = new QLabel(tr("Flash Big Cursor:"), this);
    recorderLabel->setBuddy(recorder_);
    recorder_->setAccessibleName(tr("Flash Big Cursor"));
    general->addRow(recorderLabel, recorder_);

    QFormLayout* bugs = form.addSection(tr("Bugs or Wishes?"));
    auto* report = new QPushButton(bugReportIcon(), tr("Report a Bug / Wish"), this);
    report->setAccessibleName(report->text());
    SettingsForm::tintWithAccent(report);
    connect(report, &QPushButton::clicked, this, [openUrl = std::move(openUrl)] {
        const QUrl url = bugReportMailUrl(QString::fromUtf8(build::kSupportEmail));
        // An address that gives no valid URL makes the click do nothing.
        if (!url.isEmpty()) openUrl(url);
    });
    bugs->addRow(report);
}

}  // namespace spotlark
