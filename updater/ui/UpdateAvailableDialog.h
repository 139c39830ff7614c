#pragma once

#include <functional>

#include "updater/Release.h"
#include "updater/UpdateUserInterface.h"
#include "updater/ui/UpdateDialogFrame.h"

namespace spotlark {

// A newer version with its release notes, and the user's three choices. Without a download to
// offer the first choice opens the release page instead; without a key it says that nothing
// shown was verified.
class UpdateAvailableDialog final : public UpdateDialogFrame {
    Q_OBJECT
public:
    UpdateAvailableDialog(const Release& release, const QString& currentVersion,
                          UpdateUserInterface::Offer offer,
                          std::function<void(UpdateUserInterface::Choice)> choose);

private:
    void chooseOnce(UpdateUserInterface::Choice choice);

    std::function<void(UpdateUserInterface::Choice)> choose_;
};

}  // namespace spotlark
