#pragma once

#include <QObject>
#include <functional>

#include "updater/UpdateNotifier.h"

namespace spotlark {

// Desktop notifications through org.freedesktop.Notifications on the session bus. The
// notification carries a default action, which notification servers run when it is clicked.
class DesktopNotifier final : public QObject, public UpdateNotifier {
    Q_OBJECT
public:
    // `desktopEntry` names the program's desktop file, so the server can show its name and icon.
    DesktopNotifier(QString appName, QString iconName, QString desktopEntry,
                    QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body, const QString& actionLabel,
                std::function<void()> activated, std::function<void()> undelivered) override;

private slots:
    void handleActionInvoked(uint id, const QString& actionKey);
    void handleNotificationClosed(uint id, uint reason);

private:
    QString appName_;
    QString iconName_;
    QString desktopEntry_;
    uint id_ = 0;
    // Counts notifications, so that the reply to a replaced one is ignored.
    quint64 generation_ = 0;
    std::function<void()> activated_;
};

}  // namespace spotlark
