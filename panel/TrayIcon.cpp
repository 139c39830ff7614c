#include "panel/TrayIcon.h"

#include <QCursor>

#include "panel/AppIcon.h"
#include "panel/PanelMenu.h"

namespace spotlark {

TrayIcon::TrayIcon(PanelMenu& menu, QObject* parent) : QObject(parent) {
    menu.populate(menu_, PanelMenu::Place::tray);
    icon_.setIcon(appIcon());
    icon_.setToolTip(tr("Spotlark"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A quick second click arrives as a double click; both mean "open".
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    emit clicked(anchor());
            });
}

QRect TrayIcon::anchor() const {
    const QRect geometry = icon_.geometry();
    if (geometry.isValid() && !geometry.isEmpty()) return geometry;
    return QRect(QCursor::pos(), QSize(0, 0));
}

}  // namespace spotlark
