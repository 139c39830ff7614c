#include "settings/SettingsView.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "settings/DonationSettingsView.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/SettingsIcons.h"
#include "settings/UpdateSettingsPane.h"

namespace spotlark {

SettingsView::SettingsView(const SettingsEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      tabs_(new QTabWidget(this)),
      general_(new GeneralSettingsPane(environment.launchAtLogin, environment.shortcuts,
                                       environment.keyboardLayout, environment.openUrl)),
      update_(new UpdateSettingsPane(environment.updater)) {
    setWindowTitle(tr("Spotlark Settings"));
    setMaximumWidth(kMaximumWidth);
    tabs_->setAccessibleName(tr("Settings"));
    tabs_->addTab(general_, generalTabIcon(), tr("General"));
    tabs_->addTab(update_, updateTabIcon(), tr("Update"));
    tabs_->addTab(new DonationSettingsView(environment.openUrl), donationTabIcon(),
                  tr("Donation"));
    tabs_->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    // The window takes the size its content asks for, so it follows the tab on show.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, &SettingsView::fitSelectedTab);
    fitSelectedTab(0);
}

void SettingsView::fitSelectedTab(int index) {
    // A tab widget is as tall as its tallest page unless the others opt out of its size.
    for (int i = 0; i < tabs_->count(); ++i) {
        tabs_->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == index
                                                                    ? QSizePolicy::Fixed
                                                                    : QSizePolicy::Ignored);
    }
    tabs_->updateGeometry();
    layout()->activate();
}

}  // namespace spotlark
