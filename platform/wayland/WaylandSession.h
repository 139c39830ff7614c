#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "platform/wayland/CompositorBridge.h"
#include "platform/wayland/CompositorPluginLoader.h"

namespace spotlark {

class TrackingStatus;

// Spotlark in a Wayland session: loads the compositor's plugin when it starts, unloads it when
// it ends, and keeps `status` saying, in the user's language, why the pointer cannot be
// followed while the plugin is missing or not (yet) answering.
class WaylandSession final : public QObject {
    Q_OBJECT
public:
    WaylandSession(QDBusConnection bus, QString appId, QString gnomeExtensionUuid,
                   TrackingStatus& status, QObject* parent = nullptr);
    ~WaylandSession() override;

    // Loads the plugin and waits up to `waitMs` for it to answer Hello, so that what runs
    // first (the flash shortcut's registration) finds it. Returns whether it answered.
    bool start(int waitMs);

    CompositorBridge& bridge() { return bridge_; }
    // For the log: what runs, in English.
    QString description() const;

private:
    void updateStatus();

    CompositorPluginLoader loader_;
    CompositorBridge bridge_;
    TrackingStatus& status_;
    const char* loadProblem_ = nullptr;
    QString bridgeProblem_;
};

}  // namespace spotlark
