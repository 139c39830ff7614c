/*
 * Talks to the compositor plugin over D-Bus: start() claims the bus name and subscribes to the
 * plugin's signals, and greet() does the Hello handshake that sets connected_. Until then the
 * setters only record what they are given, and sendState() delivers it after a successful greeting
 * or a plugin reset. State goes out through send(), which does not wait, while questions go
 * through call(), which blocks for up to a second. Signals from the plugin pass through the handle
 * slots, which check them against connected_ and the allowed ranges before emitting anything.
 */
#include "platform/wayland/CompositorBridge.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

#include "platform/wayland/BridgeProtocol.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcBridge, "spotlark.wayland")

// The plugin answers from the compositor's main loop; longer means it is stuck, and waiting
// on it would stall Spotlark too.
constexpr int kCallTimeoutMs = 1000;
// Pauses between Hello attempts to a plugin that holds its name but fails to answer; they double
// from the first value up to the longest.
constexpr int kFirstGreetPauseMs = 1000;
constexpr int kLongestGreetPauseMs = 30000;
// Farther out than any layout reaches: a position there is garbage, not a pointer.
constexpr double kMaxPosition = 1e6;
// Counted in UTF-16 units, before replacement, so the printable text is never longer than this.
constexpr int kMaxReasonLength = 120;

// What the plugin sent, made safe to write to the log: printable ASCII, bounded.
QString printable(const QString& text) {
    QString result;
    for (const QChar c : text.left(kMaxReasonLength)) {
        // Line breaks and control characters become question marks, so text from the plugin cannot
        // start a log line of its own: "a\nb" is written as "a?b". A character outside the basic
        // plane is two units and gives two marks.
        result += (c.unicode() >= 0x20 && c.unicode() < 0x7f) ? c : QChar(u'?');
    }
    return result;
}

// Decides whether pictures can be sent, and so whether the overlay may be visible: sendPictures()
// and sendOverlay() must agree on this. The size limits are checked on the first frame only, which
// is enough because the loop holds the others to the same size. A null QImage is 0 by 0 and fails
// here.
bool isFrameSet(const std::vector<QImage>& frames) {
    if (frames.empty() || frames.size() > std::size_t(bridge::kMaxFrames)) return false;
    const QSize size = frames.front().size();
    if (size.width() < 1 || size.height() < 1 || size.width() > bridge::kMaxPictureSide ||
        size.height() > bridge::kMaxPictureSide) {
        return false;
    }
    for (const QImage& frame : frames) {
        if (frame.size() != size) return false;
    }
    return true;
}

// An overlay the plugin will take: a state with a non-finite number is not shown at all.
CompositorBridge::Overlay sanitized(CompositorBridge::Overlay overlay) {
    // This has to come before the clamping: comparisons with NaN are false, so std::clamp would
    // let a NaN through. The default Overlay returned for such input has visible false.
    const bool finite = std::isfinite(overlay.origin.x()) && std::isfinite(overlay.origin.y()) &&
                        std::isfinite(overlay.size.width()) &&
                        std::isfinite(overlay.size.height()) && std::isfinite(overlay.opacity);
    if (!finite) return {};
    const auto clampCoordinate = [](double v) {
        return std::clamp(v, -bridge::kMaxCoordinate, bridge::kMaxCoordinate);
    };
    // A negative side becomes 0 rather than a mirrored rectangle; likewise an opacity of 1.5
    // becomes 1.0 below.
    const auto clampSide = [](double v) { return std::clamp(v, 0.0, bridge::kMaxOverlaySide); };
    overlay.origin = {clampCoordinate(overlay.origin.x()), clampCoordinate(overlay.origin.y())};
    overlay.size = {clampSide(overlay.size.width()), clampSide(overlay.size.height())};
    overlay.opacity = std::clamp(overlay.opacity, 0.0, 1.0);
    return overlay;
}

}  // namespace

// Only prepares; nothing reaches the bus before start(). The frame types must be registered with
// QtDBus before sendPictures() can marshal them. The timer is given its interval here, but
// updateKeepAlive() decides when it runs.
CompositorBridge::CompositorBridge(QDBusConnection bus, QString appId, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appId_(std::move(appId)) {
    qDBusRegisterMetaType<bridge::Frame>();
    qDBusRegisterMetaType<QList<bridge::Frame>>();
    keepAlive_.setInterval(kKeepAliveMs);
    connect(&keepAlive_, &QTimer::timeout, this, [this] { send(QStringLiteral("KeepAlive"), {}); });
}

CompositorBridge::~CompositorBridge() {
    // The plugin would also notice our name going away; saying it first is quicker.
    if (connected_) {
        // Clears the recorded state as well, so the members match what the plugin is told last.
        overlay_ = {};
        cursorHidden_ = false;
        // The literal types matter, since QtDBus derives the call's signature from them: 0.0 goes
        // out as a double, where a plain 0 would go out as an integer and no longer match what
        // sendOverlay() sends.
        send(QStringLiteral("SetOverlay"), {false, serial_, false, 0.0, 0.0, 0.0, 0.0, 0.0});
        // Waited for, so that both have left before the process does.
        call(QStringLiteral("SetCursorHidden"), {false});
    }
    // Given up last, after the farewell calls, so they are still sent while the name is ours.
    if (bus_.isConnected()) bus_.unregisterService(appId_);
}

void CompositorBridge::start() {
    if (!bus_.isConnected()) {
        reportProblem(
            QT_TR_NOOP("Spotlark cannot follow the pointer: the session bus is not available."));
        return;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
        bus_.interface()->registerService(appId_, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    // Not fatal: without the name the bridge still subscribes and greets, and the plugin's answer
    // to Hello decides whether it can be used.
    if (!claimed.isValid() || claimed.value() != QDBusConnectionInterface::ServiceRegistered) {
        qCWarning(lcBridge).noquote()
            << "Cannot own the bus name" << appId_ << "(another program holds it)";
    }
    // The subscriptions are made before the first greeting, so that no signal is missed between
    // the plugin's answer and the connect. Slots are looked up by their text, so a changed handler
    // signature must be changed here too.
    bus_.connect(bridge::kPluginService, bridge::kPath, bridge::kInterface,
                 QStringLiteral("PointerMoved"), QStringLiteral("dddb"), this,
                 SLOT(handlePointerMoved(double, double, double, bool)));
    bus_.connect(bridge::kPluginService, bridge::kPath, bridge::kInterface,
                 QStringLiteral("ShortcutPressed"), QString(), this, SLOT(handleShortcutPressed()));
    bus_.connect(bridge::kPluginService, bridge::kPath, bridge::kInterface, QStringLiteral("Reset"),
                 QStringLiteral("s"), this, SLOT(handleReset(QString)));
    // Set up before the check at the end of start(): a plugin that appears in between is then seen
    // by one or the other.
    watcher_ = new QDBusServiceWatcher(bridge::kPluginService, bus_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                // When one owner directly replaces another, both names are set: the old plugin's
                // state is dropped first, then the new one is greeted and gets everything again.
                if (!oldOwner.isEmpty()) pluginGone();
                if (!newOwner.isEmpty()) greet();
            });
    greetAgain_.setSingleShot(true);
    // Half the first pause, because greet() doubles the interval before each retry: 500 becomes
    // 1000 for the first one.
    greetAgain_.setInterval(kFirstGreetPauseMs / 2);
    connect(&greetAgain_, &QTimer::timeout, this, [this] {
        // Both may have changed during the pause. If the name has gone, the retries end here, and
        // the watcher greets the next owner.
        if (!connected_ && bus_.interface()->isServiceRegistered(bridge::kPluginService)) greet();
    });
    if (bus_.interface()->isServiceRegistered(bridge::kPluginService)) greet();
}

// Blocks for the answer to Hello and connects only if its types and version both fit. A version
// mismatch is not retried, since the same plugin would answer the same; only a new owner of the
// name leads to another greeting. Other errors, a timeout among them, start the retry timer.
void CompositorBridge::greet() {
    static const char* const kOtherVersion = QT_TR_NOOP(
        "Spotlark cannot follow the pointer: its compositor plugin is from another version of "
        "Spotlark. Install matching versions.");
    const QDBusMessage reply = call(QStringLiteral("Hello"), {bridge::kVersion});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (reply.errorName() == bridge::kUnsupportedVersionError) {
            reportProblem(
                kOtherVersion,
                QStringLiteral("it does not speak bridge version %1").arg(bridge::kVersion));
        } else {
            reportProblem(QT_TR_NOOP("Spotlark cannot follow the pointer: its compositor plugin "
                                     "does not answer."),
                          QStringLiteral("Hello failed with %1").arg(printable(reply.errorName())));
            // start() also stores the new interval, which is what makes the next doubling work:
            // 1000, 2000, 4000, 8000, 16000, then 30000 ms, where 32000 is cut to the limit and it
            // stays.
            greetAgain_.start(std::min(greetAgain_.interval() * 2, kLongestGreetPauseMs));
        }
        return;
    }
    const QVariantList values = reply.arguments();
    // Checked before values.at() is used: the signature guarantees three arguments of the expected
    // types.
    if (reply.signature() != QLatin1String("uss")) {
        reportProblem(kOtherVersion, QStringLiteral("it answered Hello with the types %1")
                                         .arg(printable(reply.signature())));
        return;
    }
    const quint32 version = values.at(0).toUInt();
    if (version != bridge::kVersion) {
        reportProblem(kOtherVersion, QStringLiteral("it speaks bridge version %1, Spotlark %2")
                                         .arg(version)
                                         .arg(bridge::kVersion));
        return;
    }
    compositor_ = printable(values.at(1).toString());
    const QString pluginVersion = printable(values.at(2).toString());
    // Only worth a log line: the bridge version decides whether the two can work together, not the
    // release they were built from.
    if (pluginVersion != QCoreApplication::applicationVersion()) {
        sayOnce(QStringLiteral("The compositor plugin was built from Spotlark %1; this is %2")
                    .arg(pluginVersion, QCoreApplication::applicationVersion()));
    }
    qCInfo(lcBridge).noquote() << "Connected to the compositor plugin in" << compositor_;
    // Must be set before sendState(), because each of the send functions it calls does nothing
    // while disconnected. Listeners of connectedChanged hear of it last, when the state is already
    // on its way.
    connected_ = true;
    greetAgain_.setInterval(kFirstGreetPauseMs / 2);
    reportProblem(nullptr);
    sendState();
    emit connectedChanged(true);
}

// Does nothing if the greeting never succeeded, so a plugin that was never usable is not reported
// as stopped.
void CompositorBridge::pluginGone() {
    if (!connected_) return;
    // Cleared before any signal is emitted: a slot that answers cursorRestored by hiding the
    // cursor again then only records the wish, and the next sendState() delivers it.
    connected_ = false;
    sentListening_ = false;
    pointer_.reset();
    keepAlive_.stop();
    qCWarning(lcBridge) << "The compositor plugin went away; waiting for it to come back";
    forgetCursor();
    reportProblem(
        QT_TR_NOOP("Spotlark's compositor plugin has stopped; the overlay comes back when "
                   "it returns."));
    emit connectedChanged(false);
}

// A hidden cursor the plugin showed again is the engine's to hide again, if it still wants to.
void CompositorBridge::forgetCursor() {
    if (!cursorHidden_) return;
    // Cleared before the signal, since setCursorHidden(true) called from a slot would otherwise
    // see no change and return without sending.
    cursorHidden_ = false;
    updateKeepAlive();
    emit cursorRestored();
}

// Pictures go before the overlay, which refers to them by serial. The shortcut comes last and is
// the one step that waits for an answer; no caller is there to receive a refusal, so it is logged.
void CompositorBridge::sendState() {
    sendListening();
    sendPictures();
    sendOverlay();
    sendCursorHidden();
    if (!shortcut_.isEmpty() && !sendShortcut()) {
        sayOnce(QStringLiteral("The compositor refused the flash shortcut %1").arg(shortcut_));
    }
    updateKeepAlive();
}

void CompositorBridge::setListening(Listener listener, bool listening) {
    const unsigned bit = unsigned(listener);
    // Listeners are bits, so one leaving does not affect the others. With only overlay set (4),
    // adding motionMonitor gives 5, which switches to every motion and is sent; adding
    // pointerSource as well gives 7, which changes nothing for the plugin and is not sent.
    listeners_ = listening ? (listeners_ | bit) : (listeners_ & ~bit);
    if (!connected_) return;
    // The interval goes with the way of reporting.
    if (sentListening_ != isListening() ||
        (isListening() && sentEveryMotion_ != reportsEveryMotion())) {
        sendListening();
    }
}

double CompositorBridge::reportInterval() const {
    return reportsEveryMotion() ? bridge::kMotionReportInterval : bridge::kRestReportInterval;
}

void CompositorBridge::sendListening() {
    if (!connected_) return;
    const bool wasListening = sentListening_;
    sentListening_ = isListening();
    // Whatever came before may be stale by the time listening starts again, as is where the
    // pointer started moving once every motion counts: the plugin reports the motion since
    // within the interval, and until then only GetPointer knows.
    if (!sentListening_ || !wasListening || (reportsEveryMotion() && !pointerResting_)) {
        pointer_.reset();
    }
    // A rest reported in an earlier spell of listening says nothing about now; keeping it would
    // let isPointerCurrent() trust a position too early.
    if (!wasListening) pointerResting_ = false;
    sentEveryMotion_ = reportsEveryMotion();
    send(QStringLiteral("SetListening"), {sentListening_, reportInterval(), sentEveryMotion_});
}

// Answers from the last report while that is current and otherwise blocks on GetPointer. If that
// fails or gives nonsense, the last known position is returned, which may be empty. While nobody
// listens, each call asks the plugin.
std::optional<QPointF> CompositorBridge::pointer() {
    if (!connected_) return std::nullopt;
    if (isPointerCurrent()) return pointer_;
    const QDBusMessage reply = call(QStringLiteral("GetPointer"), {});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("dd")) {
        sayOnce(QStringLiteral("The compositor plugin did not tell the pointer's position"));
        return pointer_;
    }
    const double x = reply.arguments().at(0).toDouble();
    const double y = reply.arguments().at(1).toDouble();
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kMaxPosition ||
        std::abs(y) > kMaxPosition) {
        sayOnce(QStringLiteral("The compositor plugin gave a pointer position out of range"));
        return pointer_;
    }
    pointer_ = QPointF(x, y);
    return pointer_;
}

void CompositorBridge::setPictures(Pictures pictures) {
    pictures_ = std::move(pictures);
    // Raised even if the frames turn out unusable or no plugin is there, so a serial never stands
    // for two sets in a row.
    ++serial_;
    sendPictures();
    // The overlay names pictures by serial: the shown one moves to the new pictures.
    sendOverlay();
}

void CompositorBridge::sendPictures() {
    if (!connected_ || !isFrameSet(pictures_.frames)) return;
    QList<bridge::Frame> frames;
    for (const QImage& image : pictures_.frames) {
        // The stride is sent along with the pixels, as an image already in this format may be
        // passed through with padded rows. The bytes are copied into the QByteArray because this
        // image is gone after the iteration.
        const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        frames.append({converted.width(), converted.height(), int(converted.bytesPerLine()),
                       QByteArray(reinterpret_cast<const char*>(converted.constBits()),
                                  converted.sizeInBytes())});
    }
    const double scale = std::clamp(std::isfinite(pictures_.scale) ? pictures_.scale : 1.0,
                                    bridge::kMinScale, bridge::kMaxScale);
    // A single frame has no period. Several frames with a period of 0 get kMinPeriod, so an
    // animation is never sent as a still.
    const double period =
        frames.size() == 1 || !std::isfinite(pictures_.period)
            ? 0.0
            : std::clamp(pictures_.period, bridge::kMinPeriod, bridge::kMaxPeriod);
    send(QStringLiteral("SetPictures"), {serial_, scale, period, QVariant::fromValue(frames)});
}

void CompositorBridge::setOverlay(const Overlay& overlay) {
    if (overlay == overlay_) return;
    overlay_ = overlay;
    sendOverlay();
    updateKeepAlive();
}

void CompositorBridge::sendOverlay() {
    if (!connected_) return;
    // Only the copy is corrected; overlay_ keeps what was asked for, so setOverlay() compares like
    // with like and overlay() returns the caller's values.
    Overlay shown = sanitized(overlay_);
    // Without pictures there is nothing the plugin could paint.
    if (!isFrameSet(pictures_.frames)) shown.visible = false;
    send(QStringLiteral("SetOverlay"),
         {shown.visible, serial_, shown.followsPointer, shown.origin.x(), shown.origin.y(),
          shown.size.width(), shown.size.height(), shown.opacity});
}

void CompositorBridge::setCursorHidden(bool hidden) {
    if (hidden == cursorHidden_) return;
    cursorHidden_ = hidden;
    sendCursorHidden();
    updateKeepAlive();
}

void CompositorBridge::sendCursorHidden() {
    if (connected_) send(QStringLiteral("SetCursorHidden"), {cursorHidden_});
}

bool CompositorBridge::setShortcut(const QString& accelerator) {
    // Kept even if the compositor refuses it, so it is offered again after a reset or a new
    // greeting.
    shortcut_ = accelerator;
    return sendShortcut();
}

bool CompositorBridge::sendShortcut() {
    if (!connected_) return true;
    const QDBusMessage reply = call(QStringLiteral("SetShortcut"), {shortcut_});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("b")) {
        sayOnce(QStringLiteral("The compositor plugin did not answer SetShortcut"));
        return false;
    }
    return reply.arguments().at(0).toBool();
}

bool CompositorBridge::placeNextWindow(const QRectF& anchor) {
    if (!connected_) return false;
    // An anchor out of the bridge's range is refused like any other call.
    const QDBusMessage reply = call(QStringLiteral("PlaceNextWindow"),
                                    {anchor.x(), anchor.y(), anchor.width(), anchor.height()});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        sayOnce(QStringLiteral("The compositor plugin did not place Spotlark's window: %1")
                    .arg(printable(reply.errorName())));
        return false;
    }
    return true;
}

void CompositorBridge::updateKeepAlive() {
    const bool wanted = connected_ && (cursorHidden_ || overlay_.visible);
    // A running timer must not be started again, because that restarts its interval: an overlay
    // moved every 16 ms would push the 250 ms tick off for as long as it moves.
    if (wanted == keepAlive_.isActive()) return;
    if (wanted) {
        keepAlive_.start();
    } else {
        keepAlive_.stop();
    }
}

void CompositorBridge::handlePointerMoved(double x, double y, double age, bool resting) {
    // Reports already under way when listening stopped still arrive and are dropped here, so they
    // cannot refill pointer_ after sendListening() cleared it.
    if (!connected_ || !sentListening_) return;
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kMaxPosition ||
        std::abs(y) > kMaxPosition) {
        sayOnce(
            QStringLiteral("Ignored a pointer position out of range from the compositor "
                           "plugin"));
        return;
    }
    // Written as a negated range so that NaN is refused too: both comparisons are false for it.
    if (!(age >= 0.0 && age <= bridge::kMaxReportAge)) {
        sayOnce(QStringLiteral("Ignored a pointer report of impossible age from the compositor "
                               "plugin"));
        return;
    }
    pointer_ = QPointF(x, y);
    pointerResting_ = resting;
    emit pointerMoved(*pointer_, age, resting);
}

void CompositorBridge::handleShortcutPressed() {
    // A press can still be in the queue when the shortcut has just been removed.
    if (connected_ && !shortcut_.isEmpty()) emit shortcutPressed();
}

void CompositorBridge::handleReset(const QString& reason) {
    if (!connected_) return;
    qCWarning(lcBridge).noquote() << "The compositor plugin reset itself:" << printable(reason);
    // Makes sendListening() treat this as a fresh start. forgetCursor() runs before sendState(),
    // so the cursor state sent is the one the engine chose in answer to cursorRestored, if its
    // slot ran directly.
    sentListening_ = false;
    pointer_.reset();
    forgetCursor();
    sendState();
}

// Blocks without running the event loop, so no slot of this class runs in the middle of a call.
// Failures and timeouts come back as an ErrorMessage, which callers must check for. Auto-start is
// off: a call must not make the bus launch something under the plugin's name.
QDBusMessage CompositorBridge::call(const QString& method, const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(bridge::kPluginService, bridge::kPath,
                                                          bridge::kInterface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return bus_.call(message, QDBus::Block, kCallTimeoutMs);
}

// Fire and forget: every call carries a whole state, and the next one replaces it. A refusal
// is still worth a line in the log, once.
void CompositorBridge::send(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(bridge::kPluginService, bridge::kPath,
                                                          bridge::kInterface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    // Repeated every 250 ms while needed, so its answer is not even looked at; a lost one is made
    // up for by the next.
    if (method == QLatin1String("KeepAlive")) {
        bus_.send(message);
        return;
    }
    bus_.callWithCallback(message, this, SLOT(ignoreReply()), SLOT(noteRefusal(QDBusError)));
}

// The log keeps the English text; the user reads it in their language.
void CompositorBridge::reportProblem(const char* problem, const QString& detail) {
    if (problem) {
        const QString text = QString::fromUtf8(problem);
        sayOnce(detail.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, detail));
    }
    // Emitted on every report, even when sayOnce() has kept a repeated problem out of the log.
    emit problemChanged(problem ? tr(problem) : QString());
}

void CompositorBridge::noteRefusal(const QDBusError& error) {
    sayOnce(QStringLiteral("The compositor plugin refused a call: %1 (%2)")
                .arg(printable(error.name()), printable(error.message())));
}

void CompositorBridge::sayOnce(const QString& message) {
    // Compared by the full text, so the same problem with another detail is written again. The
    // memory lasts as long as the bridge, across reconnections.
    if (said_.contains(message)) return;
    said_.insert(message);
    qCWarning(lcBridge).noquote() << message;
}

}  // namespace spotlark
