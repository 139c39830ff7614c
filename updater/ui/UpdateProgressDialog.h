#pragma once

#include <functional>

#include "updater/Release.h"
#include "updater/ui/UpdateDialogFrame.h"

class QProgressBar;
class QPushButton;

namespace spotlark {

// The dialog that stays up while something runs: checking, then downloading with progress,
// then the verified file ready to be handed to the desktop.
class UpdateProgressDialog final : public UpdateDialogFrame {
    Q_OBJECT
public:
    UpdateProgressDialog();

    void showChecking(std::function<void()> cancel);
    void showDownloading(const Release& release, qint64 received, qint64 total,
                         std::function<void()> cancel);
    void showReady(const Release& release, const ReleaseArtifact& artifact,
                   const QString& filePath);

private:
    void setCancel(std::function<void()> cancel);
    void install();

    QProgressBar* progress_;
    QPushButton* cancelButton_;
    QPushButton* folderButton_;
    QPushButton* installButton_;
    std::function<void()> cancel_;
    ReleaseArtifact artifact_;
    QString filePath_;
};

}  // namespace spotlark
