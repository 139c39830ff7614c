/*
 * Builds the donation section, a wrapped text above a row of two buttons, entirely in the
 * constructor. Each click passes that button's page to the `openUrl` callback, so the pane opens
 * nothing itself.
 */
#include "settings/DonationSettingsView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "BuildSettings.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsIcons.h"

namespace spotlark {
namespace {

constexpr QSize kImageSize(24, 24);

}  // namespace

DonationSettingsView::DonationSettingsView(OpenUrl openUrl, QWidget* parent) : QWidget(parent) {
    SettingsForm form(this);
    QFormLayout* section = form.addSection(tr("Donation"));

    auto* text = new QLabel(
        QStringList{
            tr("Spotlark offers its functionality for free."),
            tr("If you'd like to support its development, you can buy me a coffee or make a "
               "small donation."),
            QString(),
            tr("No pressure\u2014just gratitude!"),
        }
            .join(u'\n'),
        this);
    text->setWordWrap(true);
    // Plain text keeps the joined line breaks, which rich text would fold into spaces; the empty
    // list entry becomes a blank line.
    text->setTextFormat(Qt::PlainText);
    section->addRow(text);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& title, const QIcon& image, const char* address) {
        auto* button = new QPushButton(image, title, this);
        button->setIconSize(kImageSize);
        // The text first, then the image.
        button->setLayoutDirection(Qt::RightToLeft);
        button->setAccessibleName(title);
        SettingsForm::tintWithAccent(button);
        // Each button's handler keeps its own copy of `openUrl` and a ready-made URL, since it
        // runs long after the constructor's locals are gone.
        connect(button, &QPushButton::clicked, this,
                [openUrl, url = QUrl(QString::fromUtf8(address))] { openUrl(url); });
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    };
    addButton(tr("Buy Me a Coffee"), coffeeImage(), build::kCoffeeUrl);
    addButton(tr("Donate via PayPal"), payPalImage(), build::kPayPalUrl);
    // The stretch takes the spare width, so the buttons stay together at the row's start.
    buttons->addStretch();
    section->addRow(buttons);
}

}  // namespace spotlark
