/*
 * Finds out whether a tray exists, over D-Bus for StatusNotifierItem hosts and over Qt's X
 * connection for XEmbed trays. The static queries wait for their answers and describe the present
 * moment. An instance subscribes in its constructor instead: D-Bus news leads to an asynchronous
 * query, an XFixes event is judged directly, and both paths end in appeared(), which lets only the
 * first one through. Without an X connection the XEmbed half is skipped.
 */
#include "panel/TrayWatcher.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace spotlark {
namespace {

// Both the bus name and the interface name, so it also appears in the property query and the
// signal subscription.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kHostRegistered = QStringLiteral("IsStatusNotifierHostRegistered");

// Null without a QGuiApplication or when Qt does not run on X11. The connection stays Qt's and
// must not be closed here.
xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The X screen Qt runs on: the number after the dot in DISPLAY, 0 without one.
int screenNumber() {
    // ":0.1" gives 1 and ":0" gives 0. In "my.host:0" the last dot belongs to the host name,
    // before the colon, so the result is 0.
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    if (dot < 0 || dot < display.lastIndexOf(':')) return 0;
    return display.mid(dot + 1).toInt();
}

xcb_atom_t traySelectionAtom(xcb_connection_t* connection) {
    // The atom is created if it does not exist yet (only_if_exists is false), because
    // watchXEmbedTray() needs it before a tray has ever run.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, name.size(), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A screen number past the end of the server's list exhausts the iterator and gives no window.
    for (int index = screenNumber(); index > 0 && screens.rem; --index) xcb_screen_next(&screens);
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

bool hasXEmbedTray() {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return false;
    const xcb_atom_t selection = traySelectionAtom(connection);
    if (selection == XCB_ATOM_NONE) return false;
    // XCB replies are allocated with malloc, so the pointer releases them with free; a failed
    // request leaves it null and counts as no tray.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

QDBusMessage hostRegisteredQuery() {
    QDBusMessage query = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    query << kWatcherService << kHostRegistered;
    return query;
}

// May hold the caller for up to two seconds if the watcher is slow. A timeout or error comes back
// as an error message and reads as no host.
bool statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcherService)) return false;
    const QDBusMessage reply = bus.call(hostRegisteredQuery(), QDBus::Block, 2000);
    // Properties.Get wraps the value in a variant, which has to be opened before the boolean can
    // be read.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

}  // namespace

// Listens for changes only: a tray that is already there raises no signal by itself, so ask
// isTrayPresent() for that.
TrayWatcher::TrayWatcher(QObject* parent)
    : QObject(parent),
      statusNotifierWatcher_(kWatcherService, QDBusConnection::sessionBus(),
                             QDBusServiceWatcher::WatchForRegistration) {
    connect(&statusNotifierWatcher_, &QDBusServiceWatcher::serviceRegistered, this,
            &TrayWatcher::checkStatusNotifierHost);
    // A watcher whose host registers after it (the host usually comes a moment later).
    QDBusConnection::sessionBus().connect(kWatcherService, kWatcherPath, kWatcherService,
                                          QStringLiteral("StatusNotifierHostRegistered"), this,
                                          SLOT(checkStatusNotifierHost()));
    watchXEmbedTray();
}

// The application object may already be gone at shutdown, and the filter with it.
TrayWatcher::~TrayWatcher() {
    if (isWatchingXEmbed_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayWatcher::isTrayPresent() {
    return hasStatusNotifierHost() || hasXEmbedTray();
}

bool TrayWatcher::hasStatusNotifierHost() {
    return statusNotifierHostRegistered();
}

// The D-Bus signal finds this slot by name through SLOT(), so a rename would break that connection
// only at run time. Overlapping queries do no harm, since appeared() acts once.
void TrayWatcher::checkStatusNotifierHost() {
    auto* pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(hostRegisteredQuery()), this);
    // The call object is a child of this watcher, so an answer arriving after destruction reaches
    // nobody.
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // The typed reply turns an answer of an unexpected type into an error, which is
                // ignored like a failed call.
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError() && reply.value().variant().toBool()) appeared();
            });
}

// The tray manager announces itself by taking the selection; XFixes tells us when it does.
void TrayWatcher::watchXEmbedTray() {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return;
    // This data belongs to XCB's cache and must not be freed, unlike the replies.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    // Asked once per connection before any other XFixes request; Qt has asked already, and
    // asking again does no harm.
    std::free(xcb_xfixes_query_version_reply(
        connection,
        xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    traySelection_ = traySelectionAtom(connection);
    const xcb_window_t root = rootWindow(connection);
    if (traySelection_ == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) return;
    // The server assigns extension event numbers per session, so the number is computed here and
    // kept for nativeEventFilter().
    selectionNotifyEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    QCoreApplication::instance()->installNativeEventFilter(this);
    isWatchingXEmbed_ = true;
    xcb_xfixes_select_selection_input(connection, root, traySelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    // XCB buffers requests; without the flush the subscription could wait until something else is
    // sent.
    xcb_flush(connection);
}

// Sees the application's native events and returns false throughout, so Qt still handles them.
bool TrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client: 0x80 + 87 is compared as 87.
    if ((event->response_type & 0x7f) != selectionNotifyEvent_) return false;
    const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
    // Other selections, such as the clipboard, share this event type, and an owner of none means a
    // tray left.
    if (notify->selection == traySelection_ && notify->owner != XCB_WINDOW_NONE) appeared();
    return false;
}

void TrayWatcher::appeared() {
    // Set before emitting, so that a slot causing another report cannot trigger a second signal.
    if (hasAppeared_) return;
    hasAppeared_ = true;
    emit trayAppeared();
}

}  // namespace spotlark
