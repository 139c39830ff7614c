/*
 * Shows a system tray icon whose menu has one entry, which quits the application.
 */
#include "app/TrayIcon.h"

#include <QApplication>

#include "app/AppIcon.h"

namespace spotlark {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    menu_.addAction(tr("Quit"), qApp, &QCoreApplication::quit);
    icon_.setIcon(appIcon());
    icon_.setToolTip(QStringLiteral("Spotlark"));
    icon_.setContextMenu(&menu_);
    icon_.show();
}

}  // namespace spotlark
