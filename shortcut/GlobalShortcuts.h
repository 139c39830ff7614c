#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/HotKeyRegistrar.h"
#include "platform/PreferencesStore.h"
#include "shortcut/KeyboardShortcuts.h"
#include "shortcut/ShortcutValue.h"

namespace spotlark {

// Named shortcuts kept in the preferences under "shortcut.<name>" and grabbed system-wide
// while a handler wants them. The store is the only truth: whoever changes the stored value
// (the recorder, or a hand-edited file reloaded) moves the grab with it at once.
class GlobalShortcuts final : public QObject, public KeyboardShortcuts {
    Q_OBJECT
public:
    // One registrar per name that has handlers, each holding one combination.
    using RegistrarFactory = std::function<std::unique_ptr<HotKeyRegistrar>()>;

    GlobalShortcuts(PreferencesStore& store, RegistrarFactory makeRegistrar,
                    QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    void onKeyDown(const QString& name, std::function<void()> handler) override;

    static QString preferenceKey(const QString& name);

    // The recorder's side: read, record and clear a name's shortcut.
    std::optional<ShortcutValue> shortcut(const QString& name) const;
    void setShortcut(const QString& name, const ShortcutValue& value);
    void clearShortcut(const QString& name);

    // While a recorder captures keys: every grab is let go, so the recorder receives the
    // current combination like any other, and no handler runs.
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }

    // Whether the name's combination is grabbed now; false while paused, without a stored
    // shortcut, or when the system refused the grab.
    bool isRegistered(const QString& name) const;

    // Whether another program holds the combination, found by trying to grab it. Our own
    // grabs do not count.
    bool isTakenElsewhere(const ShortcutValue& value) const;

    // A press of the name's combination that reached us some other way than the grab (our
    // own popup holds the keyboard, so the X server gives the grab nothing). Runs its handlers
    // unless paused or no shortcut is stored.
    void triggerKeyDown(const QString& name);

signals:
    // After every change of a stored shortcut, whoever made it.
    void shortcutChanged(const QString& name);

private:
    struct Binding {
        std::vector<std::function<void()>> handlers;
        std::unique_ptr<HotKeyRegistrar> registrar;
        std::optional<KeyCombination> registered;
    };

    void handleValueChanged(const QString& key);
    void refresh(const QString& name, Binding& binding);
    void fire(const QString& name);
    void runHandlers(const Binding& binding);

    PreferencesStore& store_;
    RegistrarFactory makeRegistrar_;
    std::map<QString, Binding> bindings_;
    bool paused_ = false;
};

}  // namespace spotlark
