#pragma once

#include "updater/UpdateError.h"
#include "updater/ui/UpdateDialogFrame.h"

namespace spotlark {

// A dialog that only tells: the version is current, or a check or download failed and why.
class UpdateMessageDialog final : public UpdateDialogFrame {
    Q_OBJECT
public:
    static UpdateMessageDialog* upToDate(const QString& currentVersion);
    static UpdateMessageDialog* failure(const UpdateError& error);

private:
    UpdateMessageDialog(const QIcon& icon, const QString& headline, const QString& message);
};

}  // namespace spotlark
