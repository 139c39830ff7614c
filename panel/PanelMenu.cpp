/*
 * Keeps one set of actions and puts them into whichever menus it is given, so a change to an
 * action shows in each menu that holds it. A triggered action is passed on as a signal of this
 * object, and whether that signal has a connection decides whether the action is enabled. That is
 * worked out when a menu is filled and again each time it is about to show, so listeners may
 * connect later.
 */
#include "panel/PanelMenu.h"

#include <QMenu>
#include <QMetaMethod>

namespace spotlark {

PanelMenu::PanelMenu(QObject* parent)
    : QObject(parent),
      about_(tr("About Spotlark")),
      showIntroduction_(tr("Show Introduction")),
      checkForUpdates_(tr("Check for Updates…")),
      settings_(QIcon::fromTheme(QStringLiteral("preferences-system")), tr("Settings…")),
      traySettings_(settings_.icon(), settings_.text()),
      quit_(tr("Quit")) {
    settings_.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The panel's own window carries the action too, so Ctrl+, works while the panel is open.
    settings_.setShortcutContext(Qt::WindowShortcut);
    // Some styles hide shortcuts in context menus; this one is part of the item.
    settings_.setShortcutVisibleInContextMenu(true);
    // Without this, macOS may move items such as About, Settings or Quit into the application
    // menu, going by their text.
    for (QAction* action :
         {&about_, &showIntroduction_, &checkForUpdates_, &settings_, &traySettings_, &quit_})
        action->setMenuRole(QAction::NoRole);
    connect(&about_, &QAction::triggered, this, &PanelMenu::aboutRequested);
    connect(&showIntroduction_, &QAction::triggered, this, &PanelMenu::showIntroductionRequested);
    connect(&checkForUpdates_, &QAction::triggered, this, &PanelMenu::checkForUpdatesRequested);
    connect(&settings_, &QAction::triggered, this, &PanelMenu::settingsRequested);
    connect(&traySettings_, &QAction::triggered, this, &PanelMenu::settingsRequested);
    connect(&quit_, &QAction::triggered, this, &PanelMenu::quitRequested);
}

void PanelMenu::populate(QMenu& menu, Place place) {
    menu.addAction(&about_);
    menu.addSeparator();
    menu.addAction(&showIntroduction_);
    menu.addAction(&checkForUpdates_);
    menu.addSeparator();
    menu.addAction(place == Place::panel ? &settings_ : &traySettings_);
    menu.addSeparator();
    menu.addAction(&quit_);
    // A second call with the same menu would add the separators and this connection again.
    connect(&menu, &QMenu::aboutToShow, this, &PanelMenu::updateEnabled);
    updateEnabled();
}

void PanelMenu::updateEnabled() {
    const auto listened = [this](void (PanelMenu::*signal)()) {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    };
    about_.setEnabled(listened(&PanelMenu::aboutRequested));
    showIntroduction_.setEnabled(listened(&PanelMenu::showIntroductionRequested));
    checkForUpdates_.setEnabled(listened(&PanelMenu::checkForUpdatesRequested));
    // A disabled action ignores its shortcut too, so this also decides whether Ctrl+, works.
    settings_.setEnabled(listened(&PanelMenu::settingsRequested));
    traySettings_.setEnabled(settings_.isEnabled());
    quit_.setEnabled(listened(&PanelMenu::quitRequested));
}

}  // namespace spotlark
