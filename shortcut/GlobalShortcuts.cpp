/*
 * Keeps one binding per name, with its handlers, its registrar and the combination now grabbed.
 * Setting or clearing a shortcut only writes the store; the store's change signal then leads to
 * refresh, which moves the grab. A press from the registrar goes through fire, one seen by our own
 * popup through triggerKeyDown, and both end in runHandlers.
 */
#include "shortcut/GlobalShortcuts.h"

#include "shortcut/CarbonKeyMap.h"

namespace spotlark {
namespace {

const QString kKeyPrefix = QStringLiteral("shortcut.");

}  // namespace

GlobalShortcuts::GlobalShortcuts(PreferencesStore& store, RegistrarFactory makeRegistrar,
                                 QObject* parent)
    : QObject(parent), store_(store), makeRegistrar_(std::move(makeRegistrar)) {
    connect(&store_, &PreferencesStore::valueChanged, this, &GlobalShortcuts::handleValueChanged);
}

GlobalShortcuts::~GlobalShortcuts() = default;

QString GlobalShortcuts::preferenceKey(const QString& name) {
    return kKeyPrefix + name;
}

// Only the first handler for a name creates the registrar and grabs; later ones join the list, so
// a single press runs them all in the order added.
void GlobalShortcuts::onKeyDown(const QString& name, std::function<void()> handler) {
    auto [it, inserted] = bindings_.try_emplace(name);
    Binding& binding = it->second;
    binding.handlers.push_back(std::move(handler));
    if (!inserted) return;
    binding.registrar = makeRegistrar_();
    connect(binding.registrar.get(), &HotKeyRegistrar::pressed, this, [this, name] { fire(name); });
    refresh(name, binding);
}

std::optional<ShortcutValue> GlobalShortcuts::shortcut(const QString& name) const {
    return ShortcutValue::fromStored(store_.value(preferenceKey(name)));
}

void GlobalShortcuts::setShortcut(const QString& name, const ShortcutValue& value) {
    store_.setValue(preferenceKey(name), value.toStored());
}

void GlobalShortcuts::clearShortcut(const QString& name) {
    store_.remove(preferenceKey(name));
}

void GlobalShortcuts::setPaused(bool paused) {
    if (paused_ == paused) return;
    // Set before the loop, because refresh reads it to choose between releasing and grabbing.
    paused_ = paused;
    for (auto& [name, binding] : bindings_) refresh(name, binding);
}

bool GlobalShortcuts::isRegistered(const QString& name) const {
    const auto it = bindings_.find(name);
    return it != bindings_.end() && it->second.registered.has_value();
}

bool GlobalShortcuts::isTakenElsewhere(const ShortcutValue& value) const {
    const auto combination = keyCombinationFor(value);
    if (!combination) return false;
    // Our own grabs are ruled out before the probe, which would otherwise compete with them.
    for (const auto& [name, binding] : bindings_) {
        if (binding.registered == combination) return false;
    }
    const auto probe = makeRegistrar_();
    const bool isFree = probe->registerCombination(*combination);
    probe->unregisterCombination();
    return !isFree;
}

void GlobalShortcuts::triggerKeyDown(const QString& name) {
    const auto it = bindings_.find(name);
    // Asks for a stored shortcut rather than a live grab, so a name whose grab was refused still
    // runs here.
    if (paused_ || it == bindings_.end() || !shortcut(name)) return;
    runHandlers(it->second);
}

void GlobalShortcuts::handleValueChanged(const QString& key) {
    if (!key.startsWith(kKeyPrefix)) return;
    // "shortcut.showCursor" gives the name "showCursor". Names without handlers have no binding to
    // refresh but are still announced.
    const QString name = key.mid(kKeyPrefix.size());
    const auto it = bindings_.find(name);
    if (it != bindings_.end()) refresh(name, it->second);
    emit shortcutChanged(name);
}

// Brings the grab in line with the store and the pause state. An unreadable or unmappable shortcut
// counts as none and releases the grab.
void GlobalShortcuts::refresh(const QString& name, Binding& binding) {
    const auto stored = shortcut(name);
    const auto combination = stored ? keyCombinationFor(*stored) : std::nullopt;
    if (paused_ || !combination) {
        binding.registrar->unregisterCombination();
        binding.registered.reset();
        return;
    }
    // A refusal leaves the shortcut stored and shown; it simply never fires.
    binding.registered.reset();
    if (binding.registrar->registerCombination(*combination)) binding.registered = combination;
}

void GlobalShortcuts::fire(const QString& name) {
    if (paused_) return;
    const auto it = bindings_.find(name);
    // A press that arrives after the grab was given up runs nothing.
    if (it == bindings_.end() || !it->second.registered) return;
    runHandlers(it->second);
}

void GlobalShortcuts::runHandlers(const Binding& binding) {
    // A handler may add handlers (or change the shortcut) while we call them.
    const auto handlers = binding.handlers;
    for (const auto& handler : handlers) handler();
}

}  // namespace spotlark
