#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusServiceWatcher>
#include <QObject>
#include <cstdint>

namespace spotlark {

// Tells when a system tray appears: a StatusNotifierItem host (the StatusNotifierWatcher's
// name on the session bus, with a host registered) or an XEmbed tray (the owner of the
// _NET_SYSTEM_TRAY_S<screen> selection). At login a desktop's panel often starts after its
// autostart programs, so a tray missing at start is usually only late.
class TrayWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TrayWatcher(QObject* parent = nullptr);
    ~TrayWatcher() override;

    // Whether either kind of tray is there now. Asked before Qt's own tray support is touched,
    // which may remember its first answer for the life of the process.
    static bool isTrayPresent();
    // Whether a StatusNotifierItem host is there (Qt then puts the icon there, not in XEmbed).
    static bool hasStatusNotifierHost();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Emitted once, for the first tray that appears.
    void trayAppeared();

private:
    Q_SLOT void checkStatusNotifierHost();
    void watchXEmbedTray();
    void appeared();

    QDBusServiceWatcher statusNotifierWatcher_;
    std::uint32_t traySelection_ = 0;
    std::uint8_t selectionNotifyEvent_ = 0;
    bool isWatchingXEmbed_ = false;
    bool hasAppeared_ = false;
};

}  // namespace spotlark
