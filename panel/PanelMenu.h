#pragma once

#include <QAction>
#include <QObject>

class QMenu;

namespace spotlark {

// The panel's menu: About Spotlark, Show Introduction, Check for Updates…, Settings… (Ctrl+,)
// and Quit. The actions exist once; the tray icon's context menu and the panel's menu button
// are both filled from here, so they always match, except that Ctrl+, is shown only in the
// panel, the one place where it works. Choosing an item emits its signal; the application
// decides what it opens. An item whose signal nobody listens to is shown disabled rather than
// doing nothing.
class PanelMenu final : public QObject {
    Q_OBJECT
public:
    // Where a filled menu is shown: the panel's window carries Ctrl+, and the tray does not.
    enum class Place { panel, tray };

    explicit PanelMenu(QObject* parent = nullptr);

    // Fills `menu` with the items, in order, with their separators.
    void populate(QMenu& menu, Place place = Place::panel);
    // Enables the items whose signal is connected; runs whenever a filled menu opens.
    void updateEnabled();

    QAction& aboutAction() { return about_; }
    QAction& showIntroductionAction() { return showIntroduction_; }
    QAction& checkForUpdatesAction() { return checkForUpdates_; }
    QAction& settingsAction() { return settings_; }
    // Settings… as the tray shows it, without the shortcut.
    QAction& traySettingsAction() { return traySettings_; }
    QAction& quitAction() { return quit_; }

signals:
    void aboutRequested();
    void showIntroductionRequested();
    void checkForUpdatesRequested();
    void settingsRequested();
    void quitRequested();

private:
    QAction about_;
    QAction showIntroduction_;
    QAction checkForUpdates_;
    QAction settings_;
    QAction traySettings_;
    QAction quit_;
};

}  // namespace spotlark
