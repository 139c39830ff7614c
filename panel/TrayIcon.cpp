#include "panel/TrayIcon.h"

#include <QGuiApplication>
#include <QScreen>

#include "panel/AppIcon.h"
#include "panel/PanelMenu.h"
#include "panel/TrayIconImage.h"
#include "panel/TrayWatcher.h"

namespace spotlark {

TrayIcon::TrayIcon(PanelMenu& menu, QObject* parent)
    : QObject(parent), isStatusNotifierItem_(TrayWatcher::hasStatusNotifierHost()) {
    menu.populate(menu_, PanelMenu::Place::tray);
    updateIcon();
    // A StatusNotifierItem host draws icons in its text colour, which follows the theme.
    qGuiApp->installEventFilter(this);
    // An XEmbed tray shows our window on its own background, which is known once docked.
    connect(&sampleTimer_, &QTimer::timeout, this, &TrayIcon::updateIcon);
    sampleTimer_.setSingleShot(true);
    icon_.setToolTip(tr("Spotlark"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A quick second click arrives as a double click; both mean "open".
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    emit clicked();
            });
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) updateIcon();
    return QObject::eventFilter(watched, event);
}

void TrayIcon::show() {
    icon_.show();
    if (!isStatusNotifierItem_) sampleTimer_.start(kDockingTime);
}

void TrayIcon::updateIcon() {
    if (isStatusNotifierItem_) {
        icon_.setIcon(symbolicTrayIcon(QGuiApplication::palette().color(QPalette::WindowText)));
        return;
    }
    const QRect geometry = icon_.geometry();
    QScreen* screen = geometry.isEmpty() ? nullptr : QGuiApplication::screenAt(geometry.center());
    if (!screen) {
        icon_.setIcon(appIcon());
        return;
    }
    // Our own icon is drawn there too; its edge leaves the tray showing.
    const QImage picture =
        screen
            ->grabWindow(0, geometry.x() - screen->geometry().x(),
                         geometry.y() - screen->geometry().y(), geometry.width(), geometry.height())
            .toImage();
    icon_.setIcon(trayIcon(trayIconVariantFor(backgroundAround(picture))));
}

std::optional<QRect> TrayIcon::geometry() const {
    const QRect geometry = icon_.geometry();
    if (geometry.isValid() && !geometry.isEmpty()) return geometry;
    return std::nullopt;
}

}  // namespace spotlark
