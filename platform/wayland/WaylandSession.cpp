/*
 * Ties the plugin's loading, its connection and the user's status message together. Starting
 * brings up the bridge, loads the plugin and waits a limited time for a connection. After that,
 * changes reported by the bridge keep the status current.
 */
#include "platform/wayland/WaylandSession.h"

#include <QEventLoop>
#include <QTimer>

#include "platform/TrackingStatus.h"

namespace spotlark {

WaylandSession::WaylandSession(QDBusConnection bus, QString appId, QString gnomeExtensionUuid,
                               TrackingStatus& status, QObject* parent)
    : QObject(parent),
      loader_(bus, std::move(gnomeExtensionUuid)),
      bridge_(bus, std::move(appId)),
      status_(status) {
    // The text is kept because the status is also rebuilt when the connection changes, without a
    // new problem being reported.
    connect(&bridge_, &CompositorBridge::problemChanged, this, [this](const QString& problem) {
        bridgeProblem_ = problem;
        updateStatus();
    });
    connect(&bridge_, &CompositorBridge::connectedChanged, this, &WaylandSession::updateStatus);
}

WaylandSession::~WaylandSession() {
    // This runs before the members are destroyed, so the bridge still exists during the unload.
    loader_.unload();
}

bool WaylandSession::start(int waitMs) {
    // Our bus name first: the plugin answers only its owner.
    bridge_.start();
    // Also when the plugin answers already: KWin then knows the effect is Spotlark's to unload.
    loadProblem_ = loader_.load();
    // Waiting is pointless after a failed load or when the plugin has already answered.
    if (!loadProblem_ && !bridge_.isConnected()) {
        QEventLoop loop;
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        // Whichever comes first, the time limit or a connection change, ends the loop, so the
        // connection is asked for again afterwards.
        connect(&bridge_, &CompositorBridge::connectedChanged, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (bridge_.isConnected()) {
        // A plugin that answers outweighs a failed load. Were the problem kept, a later disconnect
        // would show it again.
        loadProblem_ = nullptr;
    } else if (loadProblem_) {
        qWarning("%s", loadProblem_);
    } else if (bridgeProblem_.isEmpty()) {
        qWarning("Spotlark's compositor plugin was loaded but does not answer; waiting for it");
    }
    updateStatus();
    return bridge_.isConnected();
}

QString WaylandSession::description() const {
    if (bridge_.isConnected()) {
        return QStringLiteral("Wayland, through Spotlark's plugin in %1").arg(bridge_.compositor());
    }
    return QStringLiteral("Wayland, waiting for Spotlark's compositor plugin");
}

void WaylandSession::updateStatus() {
    if (bridge_.isConnected()) {
        status_.setProblem({});
    } else if (!bridgeProblem_.isEmpty()) {
        // A plugin that is there, of another version, says more than how it was loaded.
        status_.setProblem(bridgeProblem_);
    } else if (loadProblem_) {
        status_.setProblem(CompositorPluginLoader::tr(loadProblem_));
    } else {
        status_.setProblem(CompositorBridge::tr(
            "Spotlark cannot follow the pointer: its compositor plugin does not answer."));
    }
}

}  // namespace spotlark
