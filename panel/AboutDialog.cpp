/*
 * Shows a single About window that is built on demand and destroyed on closing. The static show()
 * creates it or reuses the one held in current_, a guarded pointer that turns null on deletion, so
 * the next request builds a fresh one. The licence text is read from the program's resources each
 * time the window is built.
 */
#include "panel/AboutDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

#include "BuildSettings.h"
#include "panel/AppIcon.h"

namespace spotlark {
namespace {

constexpr int kIconSize = 64;
constexpr int kWidth = 420;

QString licenceText() {
    QFile file(QStringLiteral(":/spotlark/LICENSE"));
    // A resource that cannot be opened leaves the licence box empty; the rest of the dialog still
    // appears.
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The file is wrapped at 80 columns; the box wraps to its own width instead.
    QStringList paragraphs = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"));
    // Line breaks and runs of spaces inside a paragraph become one space; splitting at the blank
    // lines first is what keeps the paragraphs apart.
    for (QString& paragraph : paragraphs) paragraph = paragraph.simplified();
    return paragraphs.join(QStringLiteral("\n\n"));
}

QLabel* centredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

void AboutDialog::show() {
    if (!current_) {
        current_ = new AboutDialog;
        // Widgets must go before the application object does.
        connect(qApp, &QCoreApplication::aboutToQuit, current_.data(), &QObject::deleteLater);
    }
    // Qualified because the static show() hides the inherited one; a plain show() would call this
    // function again without end.
    current_->QDialog::show();
    current_->raise();
    current_->activateWindow();
}

AboutDialog::AboutDialog() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("About Spotlark"));
    setWindowIcon(appIcon());

    auto* column = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    icon->setAccessibleName(tr("Spotlark icon"));
    column->addWidget(icon);

    QLabel* name = centredLabel(tr("Spotlark"), this);
    QFont heading = name->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    name->setFont(heading);
    column->addWidget(name);
    column->addWidget(centredLabel(tr("Version %1").arg(QString::fromLatin1(build::kVersion)), this));
    column->addWidget(centredLabel(QStringLiteral("Copyright (c) 2026 The Spotlark developers"), this));
    column->addWidget(centredLabel(tr("Released under the MIT License."), this));

    auto* licence = new QPlainTextEdit(licenceText(), this);
    licence->setReadOnly(true);
    licence->setAccessibleName(tr("License"));
    licence->setMinimumHeight(160);
    column->addWidget(licence);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected; close() then lets
    // WA_DeleteOnClose destroy the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    column->addWidget(buttons);
    setFixedWidth(kWidth);
}

}  // namespace spotlark
