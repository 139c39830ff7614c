#pragma once

#include <QObject>

#include "platform/SystemCursor.h"

namespace spotlark {

class CompositorBridge;

// Hides the cursor through the compositor plugin, which shows it again by itself when
// Spotlark quits, crashes or stops answering for a second while it is hidden; the restored
// handler hears of that, as of a plugin that went away.
class WaylandSystemCursor final : public QObject, public SystemCursor {
    Q_OBJECT
public:
    explicit WaylandSystemCursor(CompositorBridge& bridge, QObject* parent = nullptr);
    ~WaylandSystemCursor() override;

    void hide() override;
    void show() override;
    void setRestoredHandler(std::function<void()> handler) override;

private:
    void handleRestored();

    CompositorBridge& bridge_;
    int hideCount_ = 0;
    std::function<void()> restoredHandler_;
};

}  // namespace spotlark
