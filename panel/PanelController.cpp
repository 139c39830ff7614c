#include "panel/PanelController.h"

#include <cstdio>

#include "announcements/AnnouncementViewModel.h"
#include "panel/PanelWindow.h"
#include "panel/TopBarIndicator.h"
#include "panel/TrayIcon.h"
#include "panel/TrayWatcher.h"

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
    panelWindow().present();
}

void PanelController::showInTray() {
    trayWatcher_.reset();
    trayIcon_ = std::make_unique<TrayIcon>(menu_);
    connect(trayIcon_.get(), &TrayIcon::clicked, this, &PanelController::toggleBeside);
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
        openBeside(trayIcon_->anchor());
    } else {
        panelWindow().present();
    }
}

void PanelController::closePopup() {
    if (panel_ && panel_->kind() == PanelWindow::Kind::popup) panel_->close();
}

void PanelController::openBeside(const QRect& anchor) {
    panelWindow().openBeside(anchor);
}

void PanelController::toggleBeside(const QRect& anchor) {
    if (panel_ && panel_->isVisible()) {
        panel_->close();
    } else {
        openBeside(anchor);
    }
}

// Built on first use: most sessions never open the panel.
PanelWindow& PanelController::panelWindow() {
    if (!panel_) {
        panel_ = std::make_unique<PanelWindow>(
            trayIcon_ && canPlaceWindows_ ? PanelWindow::Kind::popup : PanelWindow::Kind::window,
            controller_, announcementViewModel_, menu_);
    }
    return *panel_;
}

}  // namespace spotlark
