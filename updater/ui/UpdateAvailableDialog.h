#pragma once

#include <functional>

#include "updater/Release.h"
#include "updater/UpdateUserInterface.h"
#include "updater/ui/UpdateDialogFrame.h"

namespace spotlark {

// A newer version with its release notes, and the user's three choices. Without a way to
// verify a download the first choice opens the release page instead.
class UpdateAvailableDialog final : public UpdateDialogFrame {
    Q_OBJECT
public:
    UpdateAvailableDialog(const Release& release, const QString& currentVersion, bool canDownload,
                          std::function<void(UpdateUserInterface::Choice)> choose);

private:
    void chooseOnce(UpdateUserInterface::Choice choice);

    std::function<void(UpdateUserInterface::Choice)> choose_;
};

}  // namespace spotlark
