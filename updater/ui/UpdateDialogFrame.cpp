/*
 * Lays out the window that the updater's dialogs derive from and picks the icon they show. The
 * constructor puts the icon and a text column side by side above the button box; derived classes
 * then append to that column through body() and add buttons through addButton(). Headline and
 * message can be replaced at any time while the dialog lives.
 */
#include "updater/ui/UpdateDialogFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace spotlark {

// Tries the window icon, then the theme, and last a stock icon of the style.
QIcon updaterIcon() {
    const QIcon window = QApplication::windowIcon();
    if (!window.isNull()) return window;
    // The icon installed with the desktop entry, named after it.
    const QIcon themed = QIcon::fromTheme(QApplication::desktopFileName());
    if (!themed.isNull()) return themed;
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

UpdateDialogFrame::UpdateDialogFrame(const QIcon& icon, const QString& headline,
                                     const QString& message, QWidget* parent)
    : QDialog(parent),
      headline_(new QLabel(headline)),
      message_(new QLabel(message)),
      body_(new QVBoxLayout),
      buttons_(new QDialogButtonBox) {
    setWindowTitle(tr("Software Update"));
    // A dialog shown without a parent has no other owner, so closing it also deletes it. Code that
    // keeps a pointer to one must expect it to vanish.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(icon.pixmap(64, 64));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    QFont bold = headline_->font();
    bold.setBold(true);
    // Scales with the user's font: 10 points become 11.5.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    headline_->setFont(bold);
    // Both can hold text from the feed or the server, which must never be read as markup: a
    // rich-text label draws whatever it is told and loads the images it names.
    headline_->setTextFormat(Qt::PlainText);
    message_->setTextFormat(Qt::PlainText);
    headline_->setWordWrap(true);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body_->addWidget(headline_);
    body_->addWidget(message_);

    auto* columns = new QHBoxLayout;
    columns->addWidget(iconLabel, 0, Qt::AlignTop);
    columns->addLayout(body_, 1);
    columns->setSpacing(16);

    // Installing this layout on the dialog gives the labels, the body and the button box their
    // parent, and so their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons_);
    layout->setContentsMargins(20, 20, 20, 16);
}

void UpdateDialogFrame::setHeadline(const QString& text) {
    headline_->setText(text);
}

void UpdateDialogFrame::setMessage(const QString& text) {
    message_->setText(text);
}

QPushButton* UpdateDialogFrame::addButton(const QString& text, QDialogButtonBox::ButtonRole role) {
    QPushButton* button = buttons_->addButton(text, role);
    // Otherwise a focused button would take over the Enter key; this way it stays with the button
    // given setDefault().
    button->setAutoDefault(false);
    return button;
}

}  // namespace spotlark
