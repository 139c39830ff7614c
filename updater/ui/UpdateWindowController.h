#pragma once

#include <QDialog>
#include <QPointer>

#include "updater/UpdateUserInterface.h"

namespace spotlark {

class UpdateProgressDialog;

// Keeps the one updater window on screen: a new state replaces the window shown before,
// and progress updates go to the window already up.
class UpdateWindowController final : public UpdateUserInterface {
public:
    UpdateWindowController() = default;
    ~UpdateWindowController() override;

    void showChecking(std::function<void()> cancel) override;
    void showUpToDate(const QString& currentVersion) override;
    void showAvailable(const Release& release, const QString& currentVersion, Offer offer,
                       std::function<void(Choice)> choose) override;
    void showDownloading(const Release& release, qint64 received, qint64 total,
                         std::function<void()> cancel) override;
    void showReady(const Release& release, const ReleaseArtifact& artifact,
                   const QString& filePath) override;
    void showError(const UpdateError& error) override;
    void close() override;

    QDialog* window() const { return window_; }

private:
    UpdateProgressDialog* progressDialog();
    void present(QDialog* dialog);

    QPointer<QDialog> window_;
};

}  // namespace spotlark
