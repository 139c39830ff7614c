/*
 * Finds out which compositor runs the session by looking for its name on the bus, then asks it
 * over D-Bus to start Spotlark's plugin. The constructor settles the compositor once; load() picks
 * the KWin or the GNOME path from that and returns nullptr or a sentence saying what the user can
 * do. The calls block, each for up to ten seconds, so load() can hold up its thread for longer
 * than that. unload() acts only after load() found or got the KWin effect loaded.
 */
#include "platform/wayland/CompositorPluginLoader.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace spotlark {
namespace {

// The same category name as the bridge uses, so one logging rule covers both.
Q_LOGGING_CATEGORY(lcLoader, "spotlark.wayland")

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kGnomeShellService = QStringLiteral("org.gnome.Shell");
// Loading an effect compiles shaders on a software renderer: seconds, not milliseconds.
constexpr int kLoadTimeoutMs = 10000;

// GNOME Shell's ExtensionState for an extension it could not load.
constexpr int kGnomeExtensionError = 3;
// Like the error state, this one is not cured by enabling the extension, so enableGnomeExtension()
// stops at either and asks for another package.
constexpr int kGnomeExtensionOutOfDate = 4;

}  // namespace

CompositorPluginLoader::CompositorPluginLoader(QDBusConnection bus, QString gnomeExtensionUuid)
    : bus_(std::move(bus)), gnomeExtensionUuid_(std::move(gnomeExtensionUuid)) {
    // Without a session bus, or with neither name on it, compositor_ stays at other and load()
    // returns its general sentence without calling anyone. KWin is asked for first and wins if
    // both names are there.
    QDBusConnectionInterface* names = bus_.isConnected() ? bus_.interface() : nullptr;
    if (!names) return;
    if (names->isServiceRegistered(kKWinService)) {
        compositor_ = Compositor::kwin;
    } else if (names->isServiceRegistered(kGnomeShellService)) {
        compositor_ = Compositor::gnomeShell;
    }
}

// The sentences are string literals, so the returned pointer stays valid and the caller need not
// free it.
const char* CompositorPluginLoader::load() {
    switch (compositor_) {
        case Compositor::kwin:
            return loadKWinEffect();
        case Compositor::gnomeShell:
            return enableGnomeExtension();
        case Compositor::other:
            break;
    }
    return QT_TR_NOOP(
        "Spotlark cannot follow the pointer here: it needs KDE Plasma or GNOME on Wayland, or "
        "an X11 session.");
}

void CompositorPluginLoader::unload() {
    // Makes a second call, or one without a successful load(), do nothing. The reply below is not
    // examined: the flag is cleared whether or not KWin unloaded the effect.
    if (!loadedKWinEffect_) return;
    QDBusMessage message = QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Effects"),
                                                          QStringLiteral("org.kde.kwin.Effects"),
                                                          QStringLiteral("unloadEffect"));
    message.setArguments({QString::fromLatin1(kKWinEffect)});
    bus_.call(message, QDBus::Block, kLoadTimeoutMs);
    loadedKWinEffect_ = false;
}

const char* CompositorPluginLoader::loadKWinEffect() {
    const auto effects = [this](const QString& method) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Effects"),
                                           QStringLiteral("org.kde.kwin.Effects"), method);
        message.setArguments({QString::fromLatin1(kKWinEffect)});
        // A reply that is an error or not a bool becomes an invalid QDBusReply, so callers test
        // isValid() before they use the value.
        return QDBusReply<bool>(bus_.call(message, QDBus::Block, kLoadTimeoutMs));
    };
    // KWin answers false to loading an effect that is loaded already.
    const QDBusReply<bool> loaded = effects(QStringLiteral("isEffectLoaded"));
    // An invalid answer is no reason to give up; loadEffect is then tried anyway.
    if (loaded.isValid() && loaded.value()) {
        // Set for an effect that was already running too, for instance one left by an earlier run,
        // so unload() removes that as well.
        loadedKWinEffect_ = true;
        return nullptr;
    }
    const QDBusReply<bool> reply = effects(QStringLiteral("loadEffect"));
    if (reply.isValid() && reply.value()) {
        loadedKWinEffect_ = true;
        return nullptr;
    }
    if (!reply.isValid()) {
        qCWarning(lcLoader).noquote() << "KWin did not answer loadEffect:" << reply.error().name();
    }
    return QT_TR_NOOP(
        "Spotlark cannot follow the pointer: KWin could not load Spotlark's effect. Install "
        "Spotlark's KWin effect built for this KWin (the package spotlark-kwin-effect).");
}

// Goes from the most basic obstacle to the last: unknown to the Shell, known but not loadable,
// then not enabled. Each ends with different advice, so the order decides what the user is told.
const char* CompositorPluginLoader::enableGnomeExtension() {
    const auto extensions = [this](const QString& method) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kGnomeShellService, QStringLiteral("/org/gnome/Shell"),
                                           QStringLiteral("org.gnome.Shell.Extensions"), method);
        message.setArguments({gnomeExtensionUuid_});
        return bus_.call(message, QDBus::Block, kLoadTimeoutMs);
    };
    const QDBusReply<QVariantMap> info(extensions(QStringLiteral("GetExtensionInfo")));
    if (!info.isValid() || info.value().isEmpty()) {
        // The Shell reads its extension folders when it starts: one installed since is
        // unknown to it until the next login.
        if (isGnomeExtensionInstalled()) {
            return QT_TR_NOOP(
                "Spotlark can follow the pointer after you log out and back in: GNOME Shell "
                "finds its new extension then.");
        }
        return QT_TR_NOOP(
            "Spotlark cannot follow the pointer: its GNOME Shell extension is not installed.");
    }
    // A missing state reads as 0, which matches neither failure, so the extension is still tried
    // with EnableExtension.
    const int state = info.value().value(QStringLiteral("state")).toInt();
    if (state == kGnomeExtensionError || state == kGnomeExtensionOutOfDate) {
        return QT_TR_NOOP(
            "Spotlark cannot follow the pointer: GNOME Shell could not load its extension. "
            "Install the Spotlark package built for this GNOME.");
    }
    const QDBusReply<bool> enabled(extensions(QStringLiteral("EnableExtension")));
    if (!enabled.isValid() || !enabled.value()) {
        return QT_TR_NOOP(
            "Spotlark cannot follow the pointer: GNOME Shell did not enable its extension. "
            "Enable it in the Extensions app.");
    }
    return nullptr;
}

// Looks for the extension's metadata.json in the user's and the system's data folders; locate()
// returns an empty path if none has it. This only tells a missing extension from one the Shell has
// not read yet, not whether it would work.
bool CompositorPluginLoader::isGnomeExtensionInstalled() const {
    const QString metadata =
        QStringLiteral("gnome-shell/extensions/%1/metadata.json").arg(gnomeExtensionUuid_);
    return !QStandardPaths::locate(QStandardPaths::GenericDataLocation, metadata).isEmpty();
}

}  // namespace spotlark
