#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <optional>

namespace spotlark {

class PanelMenu;

// Spotlark's icon in the tray, on StatusNotifierItem hosts and XEmbed trays alike. A left
// click asks for the panel; a right click shows the panel's menu. StatusNotifierItem hosts get
// a one-colour icon in the desktop's text colour; on an XEmbed tray the icon takes the form
// that stands out from the tray's background.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(PanelMenu& menu, QObject* parent = nullptr);

    static bool isTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void show();
    const QMenu& menu() const { return menu_; }

    // The icon's geometry where the tray tells it (XEmbed); a StatusNotifierItem host does not.
    std::optional<QRect> geometry() const;

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How long a tray takes to dock the icon and draw its background, at most.
    static constexpr int kDockingTime = 1000;

    void updateIcon();

    const bool isStatusNotifierItem_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    QTimer sampleTimer_;
};

}  // namespace spotlark
