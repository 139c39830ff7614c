#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

namespace spotlark {

// Spotlark's only permanent presence on screen.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

private:
    QMenu menu_;
    QSystemTrayIcon icon_;
};

}  // namespace spotlark
