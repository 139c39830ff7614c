#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "panel/PanelMenu.h"

namespace spotlark {

class AnnouncementViewModel;
class CursorOverlayController;
class PanelWindow;
class TopBarIndicator;
class TrayIcon;
class TrayWatcher;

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

    // Where Spotlark cannot place its own windows (a Wayland client cannot), the panel opens as
    // an ordinary window that the desktop places, from the tray icon too. Before start().
    void setCanPlaceWindows(bool canPlace) { canPlaceWindows_ = canPlace; }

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
    void openBeside(const QRect& anchor);
    void toggleBeside(const QRect& anchor);
    PanelWindow& panelWindow();

    CursorOverlayController& controller_;
    AnnouncementViewModel& announcementViewModel_;
    PanelMenu menu_;
    std::unique_ptr<TrayWatcher> trayWatcher_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<TopBarIndicator> topBar_;
    std::unique_ptr<PanelWindow> panel_;
    bool canPlaceWindows_ = true;
};

}  // namespace spotlark
