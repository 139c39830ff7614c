#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "platform/HotKeyRegistrar.h"

namespace spotlark {

class CompositorBridge;
class XkbKeymap;
class WaylandHotKeyRegistrar;

// The bridge holds one shortcut. Registrars take turns with it: the latest registration holds
// it, and when it is let go the one before gets it back, so a registrar made only to try a
// combination never costs the real one its binding.
class WaylandShortcutSlot final : public QObject {
    Q_OBJECT
public:
    WaylandShortcutSlot(CompositorBridge& bridge, const XkbKeymap& keymap,
                        QObject* parent = nullptr);

private:
    friend class WaylandHotKeyRegistrar;
    struct Holder {
        WaylandHotKeyRegistrar* registrar;
        QString accelerator;
    };

    bool take(WaylandHotKeyRegistrar& registrar, const KeyCombination& combination);
    void release(WaylandHotKeyRegistrar& registrar);
    void handlePressed();

    CompositorBridge& bridge_;
    const XkbKeymap& keymap_;
    std::vector<Holder> holders_;
};

// The flash shortcut as the compositor's global shortcut, through the bridge.
class WaylandHotKeyRegistrar final : public HotKeyRegistrar {
    Q_OBJECT
public:
    explicit WaylandHotKeyRegistrar(WaylandShortcutSlot& slot, QObject* parent = nullptr);
    ~WaylandHotKeyRegistrar() override;

    bool registerCombination(const KeyCombination& combination) override;
    void unregisterCombination() override;

private:
    friend class WaylandShortcutSlot;
    WaylandShortcutSlot& slot_;
};

}  // namespace spotlark
