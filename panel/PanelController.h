#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "panel/PanelMenu.h"

namespace spotlark {

class AnnouncementViewModel;
class CursorOverlayController;
class PanelWindow;
class TrayIcon;

// Spotlark's presence on the desktop: the tray icon with its menu and the panel it opens.
// Where no tray exists, the panel is an ordinary window shown at start instead.
class PanelController final : public QObject {
    Q_OBJECT
public:
    PanelController(CursorOverlayController& controller,
                    AnnouncementViewModel& announcementViewModel, QObject* parent = nullptr);
    ~PanelController() override;

    PanelMenu& menu() { return menu_; }
    // The panel, once it has been opened.
    PanelWindow* panel() const { return panel_.get(); }

    // Shows the tray icon, or, without a tray, says so once and opens the panel as a window.
    void start();
    // Opens the panel (beside the icon, or as the window), as a click on the icon does.
    void open();
    // Closes the panel if it is the tray's popup; a window stays where the user put it.
    void closePopup();

private:
    void openBeside(const QRect& anchor);
    void toggleBeside(const QRect& anchor);
    PanelWindow& panelWindow();

    CursorOverlayController& controller_;
    AnnouncementViewModel& announcementViewModel_;
    PanelMenu menu_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<PanelWindow> panel_;
};

}  // namespace spotlark
