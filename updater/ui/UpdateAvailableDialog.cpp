/*
 * Builds the window that offers a release and reports the user's answer through a single callback.
 * The offer kind selects both the message and what the primary button does. Button handlers report
 * their choice first and then close the window; closing emits finished, whose handler reports
 * remindLater if nothing was reported before. The callback therefore runs at most once, whichever
 * way the window goes.
 */
#include "updater/ui/UpdateAvailableDialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "updater/ui/ReleaseNotesView.h"

namespace spotlark {

using Choice = UpdateUserInterface::Choice;
using Offer = UpdateUserInterface::Offer;

namespace {

QString offerMessage(const Release& release, const QString& currentVersion, Offer offer) {
    switch (offer) {
        case Offer::download:
            return UpdateAvailableDialog::tr(
                       "Spotlark %1 is now available—you have %2. Would you like to download it "
                       "now?")
                .arg(release.version, currentVersion);
        case Offer::releasePage:
            return UpdateAvailableDialog::tr(
                       "Spotlark %1 is now available—you have %2. Its release page tells how to "
                       "install it.")
                .arg(release.version, currentVersion);
        case Offer::unverifiedReleasePage:
            return UpdateAvailableDialog::tr(
                       "The update server announces Spotlark %1—you have %2. This copy of "
                       "Spotlark has no key to verify updates with, so this release is "
                       "unverified: get it only from a source you trust.")
                .arg(release.version, currentVersion);
    }
    // Reached only by a value that none of the cases names.
    return {};
}

}  // namespace

UpdateAvailableDialog::UpdateAvailableDialog(const Release& release, const QString& currentVersion,
                                             Offer offer, std::function<void(Choice)> choose)
    : UpdateDialogFrame(updaterIcon(), tr("A new version of Spotlark is available!"),
                        offerMessage(release, currentVersion, offer)),
      choose_(std::move(choose)) {
    // Both release page offers share one button and one action; only their messages differ.
    const bool canDownload = offer == Offer::download;
    auto* notesTitle = new QLabel(
        release.publishedAt
            ? tr("Release Notes (published %1):")
                  .arg(QLocale().toString(release.publishedAt->date(), QLocale::LongFormat))
            : tr("Release Notes:"));
    notesTitle->setTextFormat(Qt::PlainText);
    QFont bold = notesTitle->font();
    bold.setBold(true);
    notesTitle->setFont(bold);
    body()->addSpacing(8);
    body()->addWidget(notesTitle);
    // The stretch of 1 gives the notes the extra height when the window grows.
    body()->addWidget(new ReleaseNotesView(release.releaseNotes), 1);

    QPushButton* skip = addButton(tr("Skip This Version"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = addButton(tr("Remind Me Later"), QDialogButtonBox::RejectRole);
    QPushButton* primary = addButton(canDownload ? tr("Download") : tr("Open Release Page"),
                                     QDialogButtonBox::AcceptRole);
    primary->setDefault(true);
    primary->setFocus();

    connect(skip, &QPushButton::clicked, this, [this] {
        // The choice must come before close(): closing emits finished, which would otherwise
        // report remindLater first and use up the callback.
        chooseOnce(Choice::skip);
        close();
    });
    // Needs no choice of its own, since the finished handler below reports remindLater.
    connect(later, &QPushButton::clicked, this, [this] { close(); });
    // Copied for the lambda, because the release is only a reference and may be gone by the time
    // the button is clicked.
    const QUrl page = release.releasePage;
    connect(primary, &QPushButton::clicked, this, [this, canDownload, page] {
        if (canDownload) {
            chooseOnce(Choice::download);
        } else {
            QDesktopServices::openUrl(page);
            // No download follows from here, so the caller hears the same answer as for a
            // postponed offer.
            chooseOnce(Choice::remindLater);
        }
        close();
    });
    // Closing the window any other way is a "later".
    connect(this, &QDialog::finished, this, [this] { chooseOnce(Choice::remindLater); });
    resize(560, 420);
}

void UpdateAvailableDialog::chooseOnce(Choice choice) {
    // Emptying choose_ before the call makes later calls do nothing: after Skip, chooseOnce(skip)
    // runs the callback, then close() leads to chooseOnce(remindLater), which finds null. The
    // local copy also keeps the function alive while it runs.
    if (const auto choose = std::exchange(choose_, nullptr)) choose(choice);
}

}  // namespace spotlark
