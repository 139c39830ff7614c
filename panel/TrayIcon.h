#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

namespace spotlark {

class PanelMenu;

// Spotlark's icon in the tray, on StatusNotifierItem hosts and XEmbed trays alike. A left
// click asks for the panel; a right click shows the panel's menu.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(PanelMenu& menu, QObject* parent = nullptr);

    static bool isTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void show() { icon_.show(); }
    const QMenu& menu() const { return menu_; }

    // Where the panel should open: the icon's geometry where the tray tells it (XEmbed),
    // otherwise an empty rectangle at the pointer, which is where the user just clicked.
    QRect anchor() const;

signals:
    void clicked(const QRect& anchor);

private:
    QMenu menu_;
    QSystemTrayIcon icon_;
};

}  // namespace spotlark
