#include "settings/GeneralSettingsPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "BuildSettings.h"
#include "settings/BugReportMail.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsIcons.h"
#include "shortcut/KeyboardShortcuts.h"
#include "shortcut/ShortcutRecorder.h"

namespace spotlark {

GeneralSettingsPane::GeneralSettingsPane(LaunchAtLoginController& launchAtLogin,
                                         GlobalShortcuts& shortcuts, const KeyboardLayout& layout,
                                         SystemEvents& events, MainQueue& queue, OpenUrl openUrl,
                                         QWidget* parent)
    : QWidget(parent),
      launchAtLoginSwitch_(new QCheckBox(tr("Start Spotlark at Login"), this)),
      recorder_(
          new ShortcutRecorder(shortcuts, kShowCursorShortcutName, layout, events, queue, this)) {
    SettingsForm form(this);
    QFormLayout* general = form.addSection(tr("General"));

    launchAtLoginSwitch_->setAccessibleName(launchAtLoginSwitch_->text());
    launchAtLoginSwitch_->setChecked(launchAtLogin.isEnabled());
    // Any change of state asks for a flip, whoever made it: a click, the keyboard, or an
    // accessible "toggle" action (which emits toggled, never clicked). The controller decides
    // the direction from its own state.
    connect(launchAtLoginSwitch_, &QCheckBox::toggled, &launchAtLogin,
            &LaunchAtLoginController::toggle);
    connect(&launchAtLogin, &LaunchAtLoginController::isEnabledChanged, launchAtLoginSwitch_,
            [this](bool isEnabled) {
                // Showing what the desktop has is no request to change it.
                const QSignalBlocker quiet(launchAtLoginSwitch_);
                launchAtLoginSwitch_->setChecked(isEnabled);
            });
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
        if (!url.isEmpty()) openUrl(url);
    });
    bugs->addRow(report);
}

}  // namespace spotlark
