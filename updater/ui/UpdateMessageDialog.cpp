/*
 * Creates the updater's two purely informative dialogs through static factories, as the
 * constructor is private. For a failure, the error's kind selects the headline and usually its
 * description becomes the message. The dialogs come back unshown and without a parent; once shown,
 * closing them deletes them.
 */
#include "updater/ui/UpdateMessageDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

namespace spotlark {
namespace {

// A free function has no tr() of its own, so the frame's is used, and translations are looked up
// under UpdateDialogFrame. A new error kind needs a case here, or its headline stays empty.
QString failureHeadline(UpdateError::Kind kind) {
    switch (kind) {
        case UpdateError::Kind::network:
            return UpdateDialogFrame::tr("The update server could not be reached.");
        case UpdateError::Kind::feed:
            return UpdateDialogFrame::tr("The update information from the server is broken.");
        case UpdateError::Kind::feedSignature:
            return UpdateDialogFrame::tr(
                "The update information from the server could not be verified.");
        case UpdateError::Kind::download:
            return UpdateDialogFrame::tr("The update could not be downloaded.");
        case UpdateError::Kind::verification:
            return UpdateDialogFrame::tr("The update failed verification and was deleted.");
        case UpdateError::Kind::notConfigured:
            return UpdateDialogFrame::tr("This copy of Spotlark cannot look for updates.");
    }
    return {};
}

// What the user reads under the headline. An unconfigured build is no fault to explain in
// technical terms: the log keeps the address it has.
QString failureMessage(const UpdateError& error) {
    if (error.kind == UpdateError::Kind::notConfigured) {
        return UpdateDialogFrame::tr(
            "It was built without an update server. New versions come from where you got "
            "this one.");
    }
    // Shown word for word and untranslated by this function; the frame's plain-text label keeps
    // any markup in it inert.
    return error.description;
}

}  // namespace

UpdateMessageDialog::UpdateMessageDialog(const QIcon& icon, const QString& headline,
                                         const QString& message)
    : UpdateDialogFrame(icon, headline, message) {
    QPushButton* ok = addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The button box emits accepted for a click on a button with AcceptRole, so OK needs no
    // connection of its own.
    connect(buttons(), &QDialogButtonBox::accepted, this, &QDialog::accept);
    // With the width fixed, a longer message wraps and makes the dialog taller.
    setFixedWidth(420);
}

// The caller has to show the dialog, since its deletion hangs on being closed.
UpdateMessageDialog* UpdateMessageDialog::upToDate(const QString& currentVersion) {
    return new UpdateMessageDialog(
        updaterIcon(), tr("You’re up to date!"),
        tr("Spotlark %1 is currently the newest version available.").arg(currentVersion));
}

UpdateMessageDialog* UpdateMessageDialog::failure(const UpdateError& error) {
    auto* dialog =
        new UpdateMessageDialog(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                failureHeadline(error.kind), failureMessage(error));
    // Replaces the general title that the frame's constructor has set.
    dialog->setWindowTitle(tr("Update Error"));
    return dialog;
}

}  // namespace spotlark
