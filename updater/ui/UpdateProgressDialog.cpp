#include "updater/ui/UpdateProgressDialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "updater/ArtifactVerification.h"
#include "updater/UpdaterLogging.h"
#include "updater/ui/FileManager.h"

namespace spotlark {

UpdateProgressDialog::UpdateProgressDialog()
    : UpdateDialogFrame(updaterIcon(), QString(), QString()),
      progress_(new QProgressBar),
      cancelButton_(addButton(tr("Cancel"), QDialogButtonBox::RejectRole)),
      folderButton_(addButton(tr("Show in Folder"), QDialogButtonBox::ActionRole)),
      installButton_(addButton(tr("Install…"), QDialogButtonBox::AcceptRole)) {
    body()->addSpacing(8);
    body()->addWidget(progress_);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
    // However the window goes away while work runs, the work stops with it.
    connect(this, &QDialog::finished, this, [this] {
        if (const auto cancel = std::exchange(cancel_, nullptr)) cancel();
    });
    connect(installButton_, &QPushButton::clicked, this, &UpdateProgressDialog::install);
    connect(folderButton_, &QPushButton::clicked, this, [this] {
        showInFileManager(filePath_);
        close();
    });
    setFixedWidth(440);
}

void UpdateProgressDialog::setCancel(std::function<void()> cancel) {
    // Each progress update passes through here as well, and its callback replaces the one before.
    cancel_ = std::move(cancel);
    cancelButton_->setText(tr("Cancel"));
    cancelButton_->show();
    folderButton_->hide();
    installButton_->hide();
    progress_->show();
}

void UpdateProgressDialog::showChecking(std::function<void()> cancel) {
    setCancel(std::move(cancel));
    setHeadline(tr("Checking for updates…"));
    setMessage(QString());
    // An empty range makes QProgressBar show a busy indicator, as the length of a check is
    // unknown.
    progress_->setRange(0, 0);
}

void UpdateProgressDialog::showDownloading(const Release& release, qint64 received, qint64 total,
                                           std::function<void()> cancel) {
    setCancel(std::move(cancel));
    setHeadline(tr("Downloading Spotlark %1…").arg(release.version));
    const QLocale locale;
    setMessage(
        tr("%1 of %2").arg(locale.formattedDataSize(received), locale.formattedDataSize(total)));
    // Kilobytes keep the range within an int for any size a feed may state.
    progress_->setRange(0, int(total / 1024) + 1);
    progress_->setValue(int(received / 1024));
}

// The file goes to the desktop's own handler for its type (a package installer for a package);
// Spotlark itself never runs it. The file may have lain in the download folder for days since
// it was verified, so it is checked again first.
void UpdateProgressDialog::install() {
    if (const std::optional<UpdateError> changed = recheckArtifactFile(filePath_, artifact_)) {
        qCWarning(lcUpdater, "Not opening the downloaded update: %s",
                  qUtf8Printable(changed->description));
        setHeadline(tr("The downloaded update has changed since it was verified."));
        setMessage(tr("It was not opened. Check for updates again to download it anew."));
        installButton_->hide();
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(filePath_));
    close();
}

void UpdateProgressDialog::showReady(const Release& release, const ReleaseArtifact& artifact,
                                     const QString& filePath) {
    cancel_ = nullptr;
    artifact_ = artifact;
    filePath_ = filePath;
    setHeadline(tr("Spotlark %1 is ready to install.").arg(release.version));
    setMessage(tr("The update has been downloaded to %1 and verified. Open it with your "
                  "system’s installer, or show it in its folder.")
                   .arg(QFileInfo(filePath).fileName()));
    progress_->hide();
    cancelButton_->setText(tr("Close"));
    folderButton_->show();
    installButton_->show();
    installButton_->setDefault(true);
}

}  // namespace spotlark
