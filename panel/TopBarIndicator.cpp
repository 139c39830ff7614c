#include "panel/TopBarIndicator.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QtMath>
#include <cstdio>

#include "BuildSettings.h"
#include "panel/PanelMenu.h"

namespace spotlark {

namespace {
const QString kPluginName = QStringLiteral("example.spotlark.CompositorBridge");
const QString kPluginPath = QStringLiteral("/example/spotlark/CompositorBridge");
const QString kPluginTopBar = QStringLiteral("example.spotlark.TopBarIndicator1");
const QString kIndicatorPath = QStringLiteral("/example/spotlark/Indicator");

// The icon's rectangle as the Shell gives it, in whole logical pixels; nothing for values no
// icon can have.
QRect anchorOf(double x, double y, double width, double height) {
    constexpr double kLimit = 100000;
    for (double value : {x, y, width, height})
        if (!qIsFinite(value) || qAbs(value) > kLimit) return {};
    if (width < 0 || height < 0) return {};
    return QRect(qRound(x), qRound(y), qRound(width), qRound(height));
}

QDBusMessage setShownCall(bool shown) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPluginName, kPluginPath, kPluginTopBar, "SetShown");
    call << shown;
    return call;
}
}  // namespace

TopBarIndicator::TopBarIndicator(PanelMenu& menu, QObject* parent)
    : QObject(parent),
      pluginWatcher_(
          kPluginName, QDBusConnection::sessionBus(),
          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
    menu.populate(menu_);
    connect(&pluginWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (started_) askForIcon();
    });
    connect(&pluginWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            &TopBarIndicator::pluginGone);
}

TopBarIndicator::~TopBarIndicator() {
    if (!started_) return;
    QDBusConnection::sessionBus().unregisterObject(kIndicatorPath);
    QDBusConnection::sessionBus().call(setShownCall(false), QDBus::NoBlock);
}

bool TopBarIndicator::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The extension calls the owner of Spotlark's bus name; owning it twice on one connection
    // is harmless, so this does not depend on who else in Spotlark owns it.
    if (!bus.registerService(QString::fromUtf8(build::kAppId)) ||
        !bus.registerObject(kIndicatorPath, this, QDBusConnection::ExportAllSlots)) {
        std::fputs(
            "Spotlark: the top-bar icon is not available: the session bus refused "
            "Spotlark's name or object.\n",
            stderr);
        return false;
    }
    started_ = true;
    askForIcon();
    return true;
}

// The answer comes back later, on the main thread: an extension busy at login never holds
// Spotlark up.
void TopBarIndicator::askForIcon() {
    const unsigned request = ++request_;
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(setShownCall(true)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                if (request != request_) return;
                // A plugin without a top bar (or none at all) answers with an error.
                shown_ = !answer->isError();
                emit answered(shown_);
            });
}

void TopBarIndicator::pluginGone() {
    ++request_;
    if (!shown_) return;
    shown_ = false;
    emit lost();
}

// Answers a refused call with an error; true when the call may go on.
bool TopBarIndicator::accepted(const QRect& anchor) {
    if (!calledFromDBus()) return anchor.isValid();
    const QString owner = connection().interface()->serviceOwner(kPluginName).value();
    if (owner.isEmpty() || owner != message().service()) {
        sendErrorReply(QDBusError::AccessDenied,
                       QStringLiteral("only Spotlark's compositor plugin may open its panel"));
        return false;
    }
    if (!anchor.isValid()) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("the icon's rectangle must be finite and not empty"));
        return false;
    }
    return true;
}

void TopBarIndicator::ShowPanel(double x, double y, double width, double height) {
    const QRect anchor = anchorOf(x, y, width, height);
    if (accepted(anchor)) emit clicked(anchor);
}

void TopBarIndicator::ShowMenu(double x, double y, double width, double height) {
    const QRect anchor = anchorOf(x, y, width, height);
    if (!accepted(anchor)) return;
    // Right under the icon: QRect::bottom() is the last row inside it.
    menu_.popup(QPoint(anchor.left(), anchor.bottom() + 1));
}

}  // namespace spotlark
