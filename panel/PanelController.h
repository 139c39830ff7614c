#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "panel/PanelMenu.h"
#include "panel/PanelWindow.h"

namespace spotlark {

class AnnouncementViewModel;
class CursorOverlayController;
class SystemEvents;
class TopBarIndicator;
class TrayIcon;
class TrayWatcher;
class WindowPlacer;

// Spotlark's presence on the desktop: the tray icon with its menu and the panel it opens.
// GNOME Shell has no tray; there Spotlark's extension shows the icon in the top bar, which
// serves as the tray. Where neither exists, the panel is an ordinary window shown instead,
// until a tray or the top-bar icon appears: then the window closes.
class PanelController final : public QObject {
    Q_OBJECT
public:
    // `events` tells whether the screen is locked: the Shell takes the top-bar icon away then.
    PanelController(CursorOverlayController& controller,
                    AnnouncementViewModel& announcementViewModel, SystemEvents& events,
                    QObject* parent = nullptr);
    ~PanelController() override;

    PanelMenu& menu() { return menu_; }
    // The panel, once it has been opened.
    PanelWindow* panel() const { return panel_.get(); }

    // Where Spotlark cannot place its own windows (a Wayland client cannot), `placer` asks the
    // compositor to put the panel beside the tray icon; where it cannot either, the panel opens
    // as an ordinary window that the desktop places. Without a placer Spotlark places the panel
    // itself. Before start().
    void setWindowPlacer(WindowPlacer* placer) { placer_ = placer; }

    // Shows the tray icon, or, without a tray, asks for the top-bar icon, and where that is
    // missing too says so once and opens the panel as a window.
    void start();
    // Whether the icon is in a tray (rather than the panel standing in as a window).
    bool isInTray() const { return trayIcon_ != nullptr; }
    // Opens the panel (beside the tray icon, or as the window), as Spotlark started again does.
    void open();
    // Closes the panel if it is the tray's popup; a window stays where the user put it.
    void closePopup();

private:
    void showInTray();
    void moveToTray();
    void topBarAnswered(bool shown);
    void topBarLost();
    void standInDue();
    // The panel opens as a window, since the user has no other way to it; the log says `why`.
    void standIn(const char* why);
    void openBesideIcon();
    void toggleBesideIcon();
    void toggleBeside(const QRect& anchor);
    // The panel of this kind, built anew when the one there is of another kind.
    PanelWindow& panelWindow(PanelWindow::Kind kind);

    CursorOverlayController& controller_;
    AnnouncementViewModel& announcementViewModel_;
    SystemEvents& events_;
    PanelMenu menu_;
    std::unique_ptr<TrayWatcher> trayWatcher_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<TopBarIndicator> topBar_;
    std::unique_ptr<PanelWindow> panel_;
    WindowPlacer* placer_ = nullptr;
    // Until the panel stands in as a window: running while the top-bar icon is asked for, or
    // gone for now.
    QTimer standInDelay_;
    bool standInAfterUnlock_ = false;
    // What the log says when the delay runs out.
    const char* standInReason_ = nullptr;
    // The panel stands in for the missing icon (it was opened as the window for that).
    bool standingIn_ = false;
};

}  // namespace spotlark
