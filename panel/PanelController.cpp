#include "panel/PanelController.h"

#include <QCursor>
#include <cstdio>

#include "announcements/AnnouncementViewModel.h"
#include "panel/TopBarIndicator.h"
#include "panel/TrayIcon.h"
#include "panel/TrayWatcher.h"
#include "platform/WindowPlacer.h"

namespace spotlark {

PanelController::PanelController(CursorOverlayController& controller,
                                 AnnouncementViewModel& announcementViewModel, QObject* parent)
    : QObject(parent), controller_(controller), announcementViewModel_(announcementViewModel) {
    // Whatever the menu opens goes in front of the popup, which would otherwise cover it.
    // (Through the actions: a connection to the menu's signals would count as a listener.)
    for (QAction* action : {&menu_.aboutAction(), &menu_.showIntroductionAction(),
                            &menu_.checkForUpdatesAction(), &menu_.settingsAction()})
        connect(action, &QAction::triggered, this, &PanelController::closePopup);
}

PanelController::~PanelController() = default;

void PanelController::start() {
    // Watching first: a tray that appears while we look is not missed.
    trayWatcher_ = std::make_unique<TrayWatcher>();
    if (TrayWatcher::isTrayPresent() && TrayIcon::isTrayAvailable()) {
        showInTray();
        return;
    }
    connect(trayWatcher_.get(), &TrayWatcher::trayAppeared, this, &PanelController::moveToTray);
    std::fputs(
        "Spotlark: no system tray is available yet; the panel opens as the window \"Spotlark\" "
        "until one appears. Start Spotlark again to bring it back after closing it.\n",
        stderr);
    // GNOME Shell has no tray; Spotlark's extension there shows the icon in the top bar.
    topBar_ = std::make_unique<TopBarIndicator>(menu_);
    connect(topBar_.get(), &TopBarIndicator::clicked, this, &PanelController::toggleBeside);
    topBar_->start();
    panelWindow(PanelWindow::Kind::window).present();
}

void PanelController::showInTray() {
    trayWatcher_.reset();
    trayIcon_ = std::make_unique<TrayIcon>(menu_);
    connect(trayIcon_.get(), &TrayIcon::clicked, this, &PanelController::toggleBesideIcon);
    trayIcon_->show();
}

// The window stood in for the tray; with a tray it would be a second way in, so it goes.
void PanelController::moveToTray() {
    if (trayIcon_) return;
    // Not from inside the watcher's own signal: it is released here.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (trayIcon_) return;
            std::fputs("Spotlark: a system tray appeared; the panel now opens from its icon.\n",
                       stderr);
            showInTray();
            topBar_.reset();
            if (panel_) {
                panel_->close();
                panel_.reset();
            }
        },
        Qt::QueuedConnection);
}

void PanelController::open() {
    if (trayIcon_) {
        openBesideIcon();
    } else {
        panelWindow(PanelWindow::Kind::window).present();
    }
}

void PanelController::closePopup() {
    if (panel_ && panel_->isPopup()) panel_->close();
}

// Beside the icon where the tray tells where it is, otherwise beside the pointer: the user just
// clicked there.
void PanelController::openBesideIcon() {
    const std::optional<QRect> icon = trayIcon_->geometry();
    if (!placer_) {
        panelWindow(PanelWindow::Kind::popup)
            .openBeside(icon.value_or(QRect(QCursor::pos(), QSize(0, 0))));
        return;
    }
    // Shown already, it is not the next window to appear: a request would wait for another.
    if (panel_ && panel_->isVisible()) {
        panel_->present();
        return;
    }
    if (const std::optional<QRect> anchor = placer_->placeNextWindow(icon)) {
        panelWindow(PanelWindow::Kind::placedPopup).openBeside(*anchor);
    } else {
        panelWindow(PanelWindow::Kind::window).present();
    }
}

void PanelController::toggleBesideIcon() {
    if (panel_ && panel_->isVisible()) {
        panel_->close();
    } else {
        openBesideIcon();
    }
}

void PanelController::toggleBeside(const QRect& anchor) {
    if (panel_ && panel_->isVisible()) {
        panel_->close();
    } else {
        panelWindow(PanelWindow::Kind::window).openBeside(anchor);
    }
}

// Built on first use: most sessions never open the panel.
PanelWindow& PanelController::panelWindow(PanelWindow::Kind kind) {
    if (!panel_ || panel_->kind() != kind) {
        panel_ = std::make_unique<PanelWindow>(kind, controller_, announcementViewModel_, menu_);
    }
    return *panel_;
}

}  // namespace spotlark
