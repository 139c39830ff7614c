#include "settings/SettingsView.h"

#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "settings/DonationSettingsView.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/SettingsIcons.h"
#include "settings/UpdateSettingsPane.h"

namespace spotlark {

SettingsView::SettingsView(const SettingsEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      tabBar_(new QTabBar(this)),
      pages_(new QStackedWidget(this)),
      general_(new GeneralSettingsPane(environment.launchAtLogin, environment.shortcuts,
                                       environment.keyboardLayout, environment.systemEvents,
                                       environment.queue, environment.openUrl)),
      update_(new UpdateSettingsPane(environment.updater)) {
    setWindowTitle(tr("Spotlark Settings"));
    tabBar_->setAccessibleName(tr("Settings"));
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    addPage(general_, generalTabIcon(), tr("General"));
    addPage(update_, updateTabIcon(), tr("Update"));
    addPage(new DonationSettingsView(environment.openUrl), donationTabIcon(), tr("Donation"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabBar_, 0, Qt::AlignHCenter);
    layout->addWidget(pages_);
    connect(tabBar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    connect(tabBar_, &QTabBar::currentChanged, this, &SettingsView::fitSelectedTab);
    tabBar_->setCurrentIndex(0);
    fitSelectedTab();

    // Closes as a dialog does. The recorder takes every key while it captures, Escape and
    // Ctrl+W included, so these act only when no combination is being recorded.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    }
}

void SettingsView::addPage(QWidget* page, const QIcon& icon, const QString& title) {
    // Adding to both in step keeps tab and page indexes equal, which the direct signal connection
    // relies on. The stack also becomes the page's parent.
    tabBar_->addTab(icon, title);
    pages_->addWidget(page);
}

void SettingsView::fitSelectedTab() {
    const QMargins margins = layout()->contentsMargins();
    const int horizontal = margins.left() + margins.right();
    int contentWidth = tabBar_->sizeHint().width();
    int contentMinimum = tabBar_->minimumSizeHint().width();
    for (int i = 0; i < pages_->count(); ++i) {
        contentWidth = std::max(contentWidth, pages_->widget(i)->sizeHint().width());
        contentMinimum = std::max(contentMinimum, pages_->widget(i)->minimumSizeHint().width());
    }
    // The same width on every tab; only the height follows the page. A translation whose
    // texts need more room than kMaximumWidth gets it rather than seeing them cut off.
    const int width =
        std::max(std::min(kMaximumWidth, contentWidth + horizontal), contentMinimum + horizontal);
    QWidget* page = pages_->currentWidget();
    const int pageWidth = width - horizontal;
    const int pageHeight =
        page->hasHeightForWidth() ? page->heightForWidth(pageWidth) : page->sizeHint().height();
    setFixedSize(width, margins.top() + tabBar_->sizeHint().height() + layout()->spacing() +
                            pageHeight + margins.bottom());
}

}  // namespace spotlark
