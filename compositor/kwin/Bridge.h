#pragma once

// The plugin's side of the compositor bridge: owns the bridge's bus name on the compositor's
// connection, answers only the current owner of Spotlark's bus name, checks every argument,
// and returns the compositor to its rest state when Spotlark goes away or stops answering.
// What the compositor does for it is behind BridgeTarget, so this file knows nothing of KWin.

#include "BridgeArguments.h"
#include "MotionCoalescer.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QKeySequence>
#include <QTimer>

#include <optional>
#include <variant>

namespace Spotlark::KWinBridge {

class BridgeTarget
{
public:
    virtual ~BridgeTarget() = default;
    virtual QPointF cursorPosition() const = 0;
    // While true the target calls Bridge::cursorMoved for every cursor motion.
    virtual void setListening(bool listening) = 0;
    virtual void setPictures(const Pictures &pictures) = 0;
    virtual void setOverlay(const Overlay &overlay) = 0;
    virtual void setCursorHidden(bool hidden) = 0;
    // Binds the flash shortcut (empty: none); false when the compositor refused it.
    virtual bool setShortcut(const QKeySequence &shortcut) = 0;
    // Puts the first top-level window of process `pid` that appears within 2 s beside `anchor`,
    // by PlaceNextWindow's rule, and keeps it there as it changes size, replacing an earlier
    // request and letting go of the window it placed. With `pid` 0 (not known) no window is
    // moved.
    virtual void placeNextWindow(const QRect &anchor, qint64 pid) = 0;
    // No window waiting to be placed, none held.
    virtual void stopPlacing() = 0;
    // Overlay hidden, no pictures, cursor shown, not listening, no shortcut.
    virtual void rest() = 0;
};

struct BridgeIdentity
{
    QString spotlarkBusName;
    QString compositor;
    QString pluginVersion;
};

class Bridge final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    Bridge(BridgeTarget &target, BridgeIdentity identity, QObject *parent = nullptr);
    ~Bridge() override;

    // Exports the object and takes the bridge's bus name; false (and why) when either fails.
    bool start(QString &error);

    void cursorMoved(const QPointF &position);
    void shortcutPressed();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    struct Refusal
    {
        QString error;
        QString text;
    };
    using Outcome = std::variant<QVariantList, Refusal>;

    Outcome call(const QDBusMessage &message);
    Outcome hello(const QVariantList &arguments);
    Outcome setListening(const QVariantList &arguments);
    Outcome setPictures(const QVariantList &arguments);
    Outcome setOverlay(const QVariantList &arguments);
    Outcome setShortcut(const QVariantList &arguments);
    Outcome placeNextWindow(const QVariantList &arguments);
    bool handleProperties(const QDBusMessage &message);

    void spotlarkOwnerChanged(const QString &newOwner);
    void lookUpSpotlarkPid();
    void returnToRest();
    void emitSignal(const QString &name, const QVariantList &arguments);
    void updateKeepAlive();

    BridgeTarget &m_target;
    BridgeIdentity m_identity;
    QDBusConnection m_bus;
    QDBusServiceWatcher m_spotlarkWatcher;
    QString m_spotlarkOwner;
    // The process behind m_spotlarkOwner, whose windows alone are placed; 0 until the bus said.
    qint64 m_spotlarkPid = 0;
    MotionCoalescer m_motion;
    QTimer m_keepAlive;
    bool m_exported = false;
    bool m_ownsName = false;

    bool m_listening = false;
    bool m_cursorHidden = false;
    bool m_overlayVisible = false;
    std::optional<quint32> m_picturesSerial;
};

} // namespace Spotlark::KWinBridge
