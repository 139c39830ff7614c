#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "panel/PanelMenu.h"
#include "panel/PanelWindow.h"

namespace spotlark {

class AnnouncementViewModel;
class CursorOverlayController;
class TopBarIndicator;
class TrayIcon;
class TrayWatcher;
class WindowPlacer;

// Spotlark's presence on the desktop: the tray icon with its menu and the panel it opens.
// Where no tray exists, the panel is an ordinary window shown at start instead, until a tray
// appears: then the icon goes into it and the window closes.
class PanelController final : public QObject {
    Q_OBJECT
public:
    PanelController(CursorOverlayController& controller,
                    AnnouncementViewModel& announcementViewModel, QObject* parent = nullptr);
    ~PanelController() override;

    PanelMenu& menu() { return menu_; }
    // The panel, once it has been opened.
    PanelWindow* panel() const { return panel_.get(); }

    // Where Spotlark cannot place its own windows (a Wayland client cannot), `placer` asks the
    // compositor to put the panel beside the tray icon; where it cannot either, the panel opens
    // as an ordinary window that the desktop places. Without a placer Spotlark places the panel
    // itself. Before start().
    void setWindowPlacer(WindowPlacer* placer) { placer_ = placer; }

    // Shows the tray icon, or, without a tray, says so once and opens the panel as a window.
    void start();
    // Whether the icon is in a tray (rather than the panel standing in as a window).
    bool isInTray() const { return trayIcon_ != nullptr; }
    // Opens the panel (beside the icon, or as the window), as a click on the icon does.
    void open();
    // Closes the panel if it is the tray's popup; a window stays where the user put it.
    void closePopup();

private:
    void showInTray();
    void moveToTray();
    void openBesideIcon();
    void toggleBesideIcon();
    void toggleBeside(const QRect& anchor);
    // The panel of this kind, built anew when the one there is of another kind.
    PanelWindow& panelWindow(PanelWindow::Kind kind);

    CursorOverlayController& controller_;
    AnnouncementViewModel& announcementViewModel_;
    PanelMenu menu_;
    std::unique_ptr<TrayWatcher> trayWatcher_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<TopBarIndicator> topBar_;
    std::unique_ptr<PanelWindow> panel_;
    WindowPlacer* placer_ = nullptr;
};

}  // namespace spotlark
