/*
 * Serves the session-bus interface through which Spotlark drives the compositor: handleMessage
 * sorts incoming calls, call checks the sender and signature and dispatches, and accepted requests
 * go to the BridgeTarget. Pointer motion travels the other way, from cursorMoved through the
 * coalescer to a signal. The bridge keeps its own record of what it has switched on; returnToRest
 * clears that record and the target together. This happens on Hello, on a change of owner and when
 * keep-alive runs out, so a client that dies does not leave the cursor hidden.
 */
#include "Bridge.h"

#include "Accelerator.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace Spotlark::KWinBridge {
namespace {

using namespace std::chrono_literals;

const QString busName = QStringLiteral("example.spotlark.CompositorBridge");
const QString objectPath = QStringLiteral("/example/spotlark/CompositorBridge");
const QString interfaceName = QStringLiteral("example.spotlark.CompositorBridge3");
const QString accessDenied = interfaceName + QStringLiteral(".Error.AccessDenied");
const QString invalidArgument = interfaceName + QStringLiteral(".Error.InvalidArgument");
const QString unsupportedVersion = interfaceName + QStringLiteral(".Error.UnsupportedVersion");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The same number ends interfaceName and the interface name in the introspection text, so a new
// version means changing all three.
constexpr quint32 bridgeVersion = 3;
// Spotlark calls at least every 0.25 s while it keeps the cursor hidden or the overlay shown.
constexpr auto keepAliveLimit = 1000ms;

// Only describes the interface to callers; the check is made against signatures(), so the two must
// agree. The arguments of SetPictures, for instance, read in order as u, d, d, a(iiiay), which is
// "udda(iiiay)" in the table.
const char *const introspection = R"xml(  <interface name="example.spotlark.CompositorBridge3">
    <method name="Hello">
      <arg name="clientVersion" type="u" direction="in"/>
      <arg name="version" type="u" direction="out"/>
      <arg name="compositor" type="s" direction="out"/>
      <arg name="pluginVersion" type="s" direction="out"/>
    </method>
    <method name="GetPointer">
      <arg name="x" type="d" direction="out"/>
      <arg name="y" type="d" direction="out"/>
    </method>
    <method name="SetListening">
      <arg name="listening" type="b" direction="in"/>
      <arg name="interval" type="d" direction="in"/>
      <arg name="everyMotion" type="b" direction="in"/>
    </method>
    <method name="SetPictures">
      <arg name="serial" type="u" direction="in"/>
      <arg name="scale" type="d" direction="in"/>
      <arg name="period" type="d" direction="in"/>
      <arg name="frames" type="a(iiiay)" direction="in"/>
    </method>
    <method name="SetOverlay">
      <arg name="visible" type="b" direction="in"/>
      <arg name="serial" type="u" direction="in"/>
      <arg name="followsPointer" type="b" direction="in"/>
      <arg name="x" type="d" direction="in"/>
      <arg name="y" type="d" direction="in"/>
      <arg name="width" type="d" direction="in"/>
      <arg name="height" type="d" direction="in"/>
      <arg name="opacity" type="d" direction="in"/>
    </method>
    <method name="SetCursorHidden">
      <arg name="hidden" type="b" direction="in"/>
    </method>
    <method name="KeepAlive"/>
    <method name="SetShortcut">
      <arg name="accelerator" type="s" direction="in"/>
      <arg name="accepted" type="b" direction="out"/>
    </method>
    <method name="PlaceNextWindow">
      <arg name="x" type="d" direction="in"/>
      <arg name="y" type="d" direction="in"/>
      <arg name="width" type="d" direction="in"/>
      <arg name="height" type="d" direction="in"/>
    </method>
    <property name="Version" type="u" access="read"/>
    <signal name="PointerMoved">
      <arg name="x" type="d"/>
      <arg name="y" type="d"/>
      <arg name="age" type="d"/>
      <arg name="resting" type="b"/>
    </signal>
    <signal name="ShortcutPressed"/>
    <signal name="Reset">
      <arg name="reason" type="s"/>
    </signal>
  </interface>
)xml";

// The signature each method takes; a call with another is refused before its arguments are read.
const QHash<QString, QString> &signatures()
{
    // Serves both as the list of known methods and as their argument check. The null string for a
    // method without arguments compares equal to the empty signature of such a call.
    static const QHash<QString, QString> table{
        {QStringLiteral("Hello"), QStringLiteral("u")},
        {QStringLiteral("GetPointer"), QString()},
        {QStringLiteral("SetListening"), QStringLiteral("bdb")},
        {QStringLiteral("SetPictures"), QStringLiteral("udda(iiiay)")},
        {QStringLiteral("SetOverlay"), QStringLiteral("bubddddd")},
        {QStringLiteral("SetCursorHidden"), QStringLiteral("b")},
        {QStringLiteral("KeepAlive"), QString()},
        {QStringLiteral("SetShortcut"), QStringLiteral("s")},
        {QStringLiteral("PlaceNextWindow"), QStringLiteral("dddd")},
    };
    return table;
}

} // namespace

Bridge::Bridge(BridgeTarget &target, BridgeIdentity identity, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_target(target)
    , m_identity(std::move(identity))
    , m_bus(QDBusConnection::sessionBus())
    , m_motion([this](const QPointF &position, MotionCoalescer::Clock::duration age,
                      bool resting) {
        // The age goes out in seconds as a double, so 40 ms is sent as 0.04.
        emitSignal(QStringLiteral("PointerMoved"),
                   {position.x(), position.y(), std::chrono::duration<double>(age).count(),
                    resting});
    })
{
    // Single shot, and started afresh by updateKeepAlive, so it fires only after a full 1000 ms
    // without a call that restarts it. At one call every 0.25 s that means about four missed in a
    // row.
    m_keepAlive.setSingleShot(true);
    m_keepAlive.setInterval(keepAliveLimit);
    connect(&m_keepAlive, &QTimer::timeout, this, [this] {
        returnToRest();
        emitSignal(QStringLiteral("Reset"), {QStringLiteral("Spotlark stopped answering")});
    });
}

// The two flags record how far start() got, so a bridge that failed halfway gives back only what
// it holds. The name is released first, so the object is still exported for as long as the name is
// owned.
Bridge::~Bridge()
{
    if (m_ownsName)
        m_bus.unregisterService(busName);
    if (m_exported)
        m_bus.unregisterObject(objectPath);
}

// On failure the reason is left in error, and anything already gained stays held until the
// destructor releases it.
bool Bridge::start(QString &error)
{
    if (!m_bus.isConnected()) {
        error = QStringLiteral("no session bus");
        return false;
    }
    // The watch is set up before the current owner is asked for, so a change that falls between
    // the two is still noticed.
    m_spotlarkWatcher.setConnection(m_bus);
    m_spotlarkWatcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_spotlarkWatcher.addWatchedService(m_identity.spotlarkBusName);
    connect(&m_spotlarkWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                spotlarkOwnerChanged(newOwner);
            });
    // Asked without blocking the compositor; the answer arrives before any call Spotlark makes
    // after it saw the plugin appear, as the bus delivers in order.
    auto *owner = new QDBusPendingCallWatcher(
        m_bus.interface()->asyncCall(QStringLiteral("GetNameOwner"), m_identity.spotlarkBusName),
        this);
    connect(owner, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QString> reply = *call;
        // If the watcher has already reported an owner, that is newer than this reply and must not
        // be overwritten. An error reply, as when nobody owns the name, leaves the owner empty,
        // and call refuses everyone until one appears.
        if (reply.isValid() && m_spotlarkOwner.isEmpty()) {
            m_spotlarkOwner = reply.value();
            lookUpSpotlarkPid();
        }
        call->deleteLater();
    });

    // Exported before the name is claimed, so a client that reacts to the name appearing finds the
    // object already there.
    m_exported = m_bus.registerVirtualObject(objectPath, this);
    if (!m_exported) {
        error = QStringLiteral("cannot export %1: %2").arg(objectPath, m_bus.lastError().message());
        return false;
    }
    m_ownsName = m_bus.registerService(busName);
    if (!m_ownsName) {
        error = QStringLiteral("cannot own %1: %2").arg(busName, m_bus.lastError().message());
        return false;
    }
    return true;
}

// Motion reported while nobody listens is dropped here and never reaches the coalescer.
void Bridge::cursorMoved(const QPointF &position)
{
    if (m_listening)
        m_motion.moved(position);
}

void Bridge::shortcutPressed()
{
    emitSignal(QStringLiteral("ShortcutPressed"), {});
}

QString Bridge::introspect(const QString &path) const
{
    return path == objectPath ? QString::fromLatin1(introspection) : QString();
}

// Returning false hands the message back to Qt; true means a reply was sent here. A call may leave
// out its interface, as D-Bus permits, and is then judged by its member name alone.
bool Bridge::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != objectPath)
        return false;
    if (message.interface() == propertiesInterface)
        return handleProperties(message);
    if (message.interface() == introspectableInterface)
        return false; // Qt answers from introspect()
    if (!message.interface().isEmpty() && message.interface() != interfaceName)
        return false;
    if (!signatures().contains(message.member()))
        return false;

    const Outcome outcome = call(message);
    // An Outcome is either a Refusal or a list of reply values, so one call gets exactly one
    // reply. An empty list becomes a reply without arguments.
    if (const auto *refusal = std::get_if<Refusal>(&outcome))
        connection.send(message.createErrorReply(refusal->error, refusal->text));
    else
        connection.send(message.createReply(std::get<QVariantList>(outcome)));
    return true;
}

Bridge::Outcome Bridge::call(const QDBusMessage &message)
{
    // For a received message, service() is the sender's unique bus name, which is also what
    // GetNameOwner returns. Refusing here returns before updateKeepAlive, so calls from other
    // programs cannot prolong the timer.
    if (m_spotlarkOwner.isEmpty() || message.service() != m_spotlarkOwner) {
        return Refusal{accessDenied, QStringLiteral("only the owner of %1 may use the bridge")
                                         .arg(m_identity.spotlarkBusName)};
    }
    const QString &member = message.member();
    const QString expected = signatures().value(member);
    // Once the signature matches, the number and types of the arguments are settled, which is why
    // the handlers index them without checking.
    if (message.signature() != expected) {
        return Refusal{invalidArgument, QStringLiteral("%1 takes (%2), not (%3)")
                                            .arg(member, expected, message.signature())};
    }
    const QVariantList arguments = message.arguments();
    // The empty list is the answer for methods that return nothing. KeepAlive matches no branch
    // below and has its effect only through updateKeepAlive.
    Outcome outcome = QVariantList();
    if (member == QLatin1String("Hello")) {
        outcome = hello(arguments);
    } else if (member == QLatin1String("GetPointer")) {
        const QPointF position = m_target.cursorPosition();
        outcome = QVariantList{position.x(), position.y()};
    } else if (member == QLatin1String("SetListening")) {
        outcome = setListening(arguments);
    } else if (member == QLatin1String("SetPictures")) {
        outcome = setPictures(arguments);
    } else if (member == QLatin1String("SetOverlay")) {
        outcome = setOverlay(arguments);
    } else if (member == QLatin1String("SetCursorHidden")) {
        // Recorded as well as passed on, because updateKeepAlive and spotlarkOwnerChanged decide
        // by this field.
        m_cursorHidden = arguments.at(0).toBool();
        m_target.setCursorHidden(m_cursorHidden);
    } else if (member == QLatin1String("SetShortcut")) {
        outcome = setShortcut(arguments);
    } else if (member == QLatin1String("PlaceNextWindow")) {
        outcome = placeNextWindow(arguments);
    }
    // Every call from Spotlark, refused or not, shows that it still answers.
    updateKeepAlive();
    return outcome;
}

// Gives a client a clean start by undoing whatever was switched on earlier, without a Reset
// signal. The version must match exactly: a client of version 2 is refused, and the present state
// is left as it was.
Bridge::Outcome Bridge::hello(const QVariantList &arguments)
{
    const quint32 clientVersion = arguments.at(0).toUInt();
    if (clientVersion != bridgeVersion) {
        return Refusal{unsupportedVersion,
                       QStringLiteral("this plugin speaks bridge version %1, not %2")
                           .arg(bridgeVersion)
                           .arg(clientVersion)};
    }
    returnToRest();
    // Not part of returnToRest, so a keep-alive timeout does not call it, while Hello and a change
    // of owner do.
    m_target.stopPlacing();
    return QVariantList{bridgeVersion, m_identity.compositor, m_identity.pluginVersion};
}

Bridge::Outcome Bridge::setListening(const QVariantList &arguments)
{
    std::chrono::nanoseconds interval;
    QString error;
    // The interval is checked even when listening is being turned off, and before anything
    // changes, so a refused call leaves the earlier settings in force.
    if (!parseMotionInterval(arguments.at(1).toDouble(), interval, error))
        return Refusal{invalidArgument, error};
    const bool listening = arguments.at(0).toBool();
    const bool everyMotion = arguments.at(2).toBool();
    // Only turning it on reports at once; a new interval or way of reporting goes by the rules
    // of MotionCoalescer::change.
    if (listening && m_listening)
        m_motion.change(interval, everyMotion);
    // Beyond this point listening really switches on or off. Repeating the present state ends
    // here, so the target is not told twice and the coalescer is not started again.
    if (listening == m_listening)
        return QVariantList();
    m_listening = listening;
    m_target.setListening(listening);
    if (listening)
        m_motion.start(m_target.cursorPosition(), interval, everyMotion);
    else
        m_motion.stop();
    return QVariantList();
}

Bridge::Outcome Bridge::setPictures(const QVariantList &arguments)
{
    // Parsed into a local value first, so a refused call keeps the previous pictures and their
    // serial.
    Pictures pictures;
    QString error;
    if (!parsePictures(arguments.at(0).toUInt(), arguments.at(1).toDouble(),
                       arguments.at(2).toDouble(), arguments.at(3).value<QDBusArgument>(),
                       pictures, error)) {
        return Refusal{invalidArgument, error};
    }
    // Kept for setOverlay, which passes it to checkOverlay along with the requested overlay. It
    // has no value until pictures are accepted, and loses it again in returnToRest.
    m_picturesSerial = pictures.serial;
    m_target.setPictures(pictures);
    return QVariantList();
}

Bridge::Outcome Bridge::setOverlay(const QVariantList &arguments)
{
    Overlay overlay;
    overlay.visible = arguments.at(0).toBool();
    overlay.serial = arguments.at(1).toUInt();
    overlay.followsPointer = arguments.at(2).toBool();
    overlay.position = QPointF(arguments.at(3).toDouble(), arguments.at(4).toDouble());
    overlay.size = QSizeF(arguments.at(5).toDouble(), arguments.at(6).toDouble());
    overlay.opacity = arguments.at(7).toDouble();
    QString error;
    // Checked before either the record or the target changes, so a refused overlay leaves the one
    // before it in place.
    if (!checkOverlay(overlay, m_picturesSerial, error))
        return Refusal{invalidArgument, error};
    m_overlayVisible = overlay.visible;
    m_target.setOverlay(overlay);
    return QVariantList();
}

Bridge::Outcome Bridge::setShortcut(const QVariantList &arguments)
{
    const QString accelerator = arguments.at(0).toString();
    const std::optional<QKeySequence> shortcut = keySequenceFromAccelerator(accelerator);
    // Tests for a missing result, not an empty one: an empty accelerator gives an empty sequence
    // and goes on to the target. Malformed text is an error reply, whereas a well-formed shortcut
    // gets the target's yes or no as the accepted value. The error quotes at most 64 characters of
    // the text.
    if (!shortcut) {
        return Refusal{invalidArgument,
                       QStringLiteral("\"%1\" is not an accelerator such as <Control><Alt>l")
                           .arg(accelerator.left(64))};
    }
    return QVariantList{m_target.setShortcut(*shortcut)};
}

Bridge::Outcome Bridge::placeNextWindow(const QVariantList &arguments)
{
    QRect anchor;
    QString error;
    if (!parseAnchor(arguments.at(0).toDouble(), arguments.at(1).toDouble(),
                     arguments.at(2).toDouble(), arguments.at(3).toDouble(), anchor, error)) {
        return Refusal{invalidArgument, error};
    }
    // The process id is 0 until the bus has answered lookUpSpotlarkPid, and again right after a
    // change of owner.
    m_target.placeNextWindow(anchor, m_spotlarkPid);
    return QVariantList();
}

// These calls do not pass through call, so reading Version needs no ownership of Spotlark's name
// and has no effect on the keep-alive timer.
bool Bridge::handleProperties(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    // The signature has not been looked at yet, hence the test for an empty list before at(0). An
    // empty interface name counts as ours.
    const bool ours = !arguments.isEmpty() && (arguments.at(0).toString() == interfaceName
                                               || arguments.at(0).toString().isEmpty());
    QDBusMessage reply;
    if (message.member() == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        // Get must answer with a D-Bus variant, so the number is wrapped explicitly. In GetAll the
        // QVariantMap is sent as a{sv}, which wraps its values by itself.
        if (ours && arguments.at(1).toString() == QLatin1String("Version"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(bridgeVersion)));
        else
            reply = message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property"));
    } else if (message.member() == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        QVariantMap properties;
        if (ours)
            properties.insert(QStringLiteral("Version"), bridgeVersion);
        reply = message.createReply(QVariant(properties));
    } else if (message.member() == QLatin1String("Set")) {
        reply = message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("Version is read-only"));
    } else {
        return false;
    }
    m_bus.send(reply);
    return true;
}

void Bridge::spotlarkOwnerChanged(const QString &newOwner)
{
    // Whoever owns the name next starts with Hello; nothing of the old owner's state survives.
    m_spotlarkOwner = newOwner;
    // Cleared before the new lookup, so the former process's id is not used for the new owner
    // while the answer is pending. When the name was given up, newOwner is empty and the lookup
    // returns at once.
    m_spotlarkPid = 0;
    lookUpSpotlarkPid();
    // Must be read before returnToRest clears these fields. Reset is then sent only if something
    // was actually undone; a picture serial of 0 counts too, since the test is whether a serial is
    // stored at all.
    const bool atRest = !m_listening && !m_cursorHidden && !m_overlayVisible && !m_picturesSerial;
    returnToRest();
    m_target.stopPlacing();
    if (!atRest)
        emitSignal(QStringLiteral("Reset"), {QStringLiteral("Spotlark's bus name changed its owner")});
}

// Asked without blocking the compositor, like the owner itself: the answer is in long before
// Spotlark, which greets the plugin first, opens a window.
void Bridge::lookUpSpotlarkPid()
{
    if (m_spotlarkOwner.isEmpty())
        return;
    auto *pid = new QDBusPendingCallWatcher(
        m_bus.interface()->asyncCall(QStringLiteral("GetConnectionUnixProcessID"), m_spotlarkOwner),
        this);
    // The owner asked about is captured by value. If the name passes from one connection to
    // another while the query is under way, the late answer no longer matches m_spotlarkOwner and
    // is dropped.
    connect(pid, &QDBusPendingCallWatcher::finished, this,
            [this, owner = m_spotlarkOwner](QDBusPendingCallWatcher *call) {
                const QDBusPendingReply<quint32> reply = *call;
                if (reply.isValid() && owner == m_spotlarkOwner)
                    m_spotlarkPid = reply.value();
                call->deleteLater();
            });
}

// Sends no signal itself; the timeout and the owner change add Reset on their own. After Hello,
// updateKeepAlive finds both of its flags false, so the timer stays stopped.
void Bridge::returnToRest()
{
    m_listening = false;
    m_cursorHidden = false;
    m_overlayVisible = false;
    m_picturesSerial.reset();
    m_motion.stop();
    m_keepAlive.stop();
    m_target.rest();
}

// The signal names no destination, so the bus delivers it to whoever has subscribed to it.
void Bridge::emitSignal(const QString &name, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, name);
    signal.setArguments(arguments);
    m_bus.send(signal);
}

// Starting a running QTimer restarts it: calls at 0 and 250 ms move the timeout to 1250 ms.
// Listening alone does not arm it, so a client that only follows the pointer may stay silent for
// as long as it likes.
void Bridge::updateKeepAlive()
{
    if (m_cursorHidden || m_overlayVisible)
        m_keepAlive.start();
    else
        m_keepAlive.stop();
}

} // namespace Spotlark::KWinBridge
