/*
 * Maps each updater state to a dialog and keeps at most one of them current in window_. States
 * with progress reuse the current progress dialog when there is one; the others build a new
 * dialog. New dialogs reach the screen through present(), which silences and closes the
 * predecessor. Because dialogs delete themselves on closing, window_ is a guarded pointer that
 * becomes null by itself.
 */
#include "updater/ui/UpdateWindowController.h"

#include "updater/ui/UpdateAvailableDialog.h"
#include "updater/ui/UpdateMessageDialog.h"
#include "updater/ui/UpdateProgressDialog.h"

namespace spotlark {

UpdateWindowController::~UpdateWindowController() {
    // Does nothing if the user has already closed the window and it is gone.
    delete window_.data();
}

void UpdateWindowController::present(QDialog* dialog) {
    if (window_ && window_ != dialog) {
        // The window being replaced says nothing more: its own close must not cancel the
        // work that its successor now shows.
        window_->blockSignals(true);
        // Closing also schedules the old dialog's deletion. With its signals blocked, finished is
        // not emitted, so neither a cancel nor a remindLater callback runs.
        window_->close();
    }
    window_ = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// A dialog created here is not yet in window_; the caller must pass it to present().
UpdateProgressDialog* UpdateWindowController::progressDialog() {
    if (auto* current = qobject_cast<UpdateProgressDialog*>(window_.data())) return current;
    return new UpdateProgressDialog;
}

void UpdateWindowController::showChecking(std::function<void()> cancel) {
    UpdateProgressDialog* dialog = progressDialog();
    dialog->showChecking(std::move(cancel));
    present(dialog);
}

void UpdateWindowController::showUpToDate(const QString& currentVersion) {
    present(UpdateMessageDialog::upToDate(currentVersion));
}

void UpdateWindowController::showAvailable(const Release& release, const QString& currentVersion,
                                           Offer offer, std::function<void(Choice)> choose) {
    present(new UpdateAvailableDialog(release, currentVersion, offer, std::move(choose)));
}

void UpdateWindowController::showDownloading(const Release& release, qint64 received, qint64 total,
                                             std::function<void()> cancel) {
    UpdateProgressDialog* dialog = progressDialog();
    dialog->showDownloading(release, received, total, std::move(cancel));
    // Repeated progress reports only update the dialog. Presenting it each time would raise it and
    // pull the focus away from the user's work.
    if (dialog != window_) present(dialog);
}

void UpdateWindowController::showReady(const Release& release, const ReleaseArtifact& artifact,
                                       const QString& filePath) {
    UpdateProgressDialog* dialog = progressDialog();
    dialog->showReady(release, artifact, filePath);
    present(dialog);
}

void UpdateWindowController::showError(const UpdateError& error) {
    present(UpdateMessageDialog::failure(error));
}

void UpdateWindowController::close() {
    // Signals are not blocked here, unlike in present(), so a progress dialog that still holds a
    // cancel callback runs it, and an unanswered offer reports remindLater.
    if (window_) window_->close();
}

}  // namespace spotlark
