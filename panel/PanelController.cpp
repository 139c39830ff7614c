#include "panel/PanelController.h"

#include <QCursor>
#include <cstdio>
#include <utility>

#include "announcements/AnnouncementViewModel.h"
#include "panel/TopBarIndicator.h"
#include "panel/TrayIcon.h"
#include "panel/TrayWatcher.h"
#include "platform/SystemEvents.h"
#include "platform/WindowPlacer.h"

namespace spotlark {
namespace {

// How long the start waits for the extension's answer before the panel opens as a window. It
// answers within milliseconds, but a Shell still busy logging in may take longer; a window shown
// before the answer would close again at once.
constexpr int kIconAnswerWaitMs = 1500;
// How long the top-bar icon may be gone before the panel opens as a window: the Shell turns an
// extension off and on again when it reloads it.
constexpr int kIconReturnWaitMs = 3000;

constexpr const char* kNoTray =
    "no system tray is available yet; the panel opens as the window \"Spotlark\" until one "
    "appears";
constexpr const char* kIconGone =
    "its icon has not come back to the top bar; the panel opens as the window \"Spotlark\" "
    "until it does or a tray appears";

}  // namespace

PanelController::PanelController(CursorOverlayController& controller,
                                 AnnouncementViewModel& announcementViewModel, SystemEvents& events,
                                 QObject* parent)
    : QObject(parent),
      controller_(controller),
      announcementViewModel_(announcementViewModel),
      events_(events) {
    standInDelay_.setSingleShot(true);
    connect(&standInDelay_, &QTimer::timeout, this, &PanelController::standInDue);
    // The Shell gives its extensions back after the lock; the icon then has time to return.
    connect(&events_, &SystemEvents::screenUnlocked, this, [this] {
        if (std::exchange(standInAfterUnlock_, false)) standInDelay_.start(kIconReturnWaitMs);
    });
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
    // GNOME Shell has no tray; Spotlark's extension there shows the icon in the top bar.
    topBar_ = std::make_unique<TopBarIndicator>(menu_);
    connect(topBar_.get(), &TopBarIndicator::clicked, this, &PanelController::toggleBeside);
    connect(topBar_.get(), &TopBarIndicator::answered, this, &PanelController::topBarAnswered);
    connect(topBar_.get(), &TopBarIndicator::lost, this, &PanelController::topBarLost);
    if (topBar_->start()) {
        standInReason_ = kNoTray;
        standInDelay_.start(kIconAnswerWaitMs);
    } else {
        standIn(kNoTray);
    }
}

void PanelController::topBarAnswered(bool shown) {
    standInDelay_.stop();
    standInAfterUnlock_ = false;
    if (!shown) {
        standIn(kNoTray);
        return;
    }
    std::fputs("Spotlark: the panel opens from Spotlark's icon in the top bar.\n", stderr);
    // The window stood in for the icon; beside it, it would be a second way in.
    if (std::exchange(standingIn_, false) && panel_ && panel_->kind() == PanelWindow::Kind::window)
        panel_->close();
}

void PanelController::topBarLost() {
    std::fputs("Spotlark: its icon left the top bar with its GNOME Shell extension.\n", stderr);
    standInReason_ = kIconGone;
    standInDelay_.start(kIconReturnWaitMs);
}

// While the screen is locked the Shell keeps its extensions off: the icon comes back after it.
void PanelController::standInDue() {
    if (events_.isScreenLocked()) {
        standInAfterUnlock_ = true;
        return;
    }
    standIn(standInReason_);
}

void PanelController::standIn(const char* why) {
    if (standingIn_) return;
    standingIn_ = true;
    std::fprintf(stderr, "Spotlark: %s. Start Spotlark again to bring it back after closing it.\n",
                 why);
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
            standInDelay_.stop();
            standingIn_ = false;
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
    } else if (panel_ && panel_->isVisible()) {
        // The top-bar icon's popup, open already.
        panel_->present();
    } else {
        // Only the extension knows where the top-bar icon is: the panel opens as the window.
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

// The top-bar icon's popup, which the extension puts under the icon where Spotlark cannot place
// its own windows.
void PanelController::toggleBeside(const QRect& anchor) {
    if (panel_ && panel_->isVisible()) {
        panel_->close();
    } else {
        panelWindow(placer_ ? PanelWindow::Kind::placedPopup : PanelWindow::Kind::popup)
            .openBeside(anchor);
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
