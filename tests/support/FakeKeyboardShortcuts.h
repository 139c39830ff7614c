/*
 * Collects key-down handlers by shortcut name and runs them when a test presses that name.
 */
#pragma once

#include <QMap>
#include <functional>
#include <vector>

#include "shortcut/KeyboardShortcuts.h"

namespace spotlark::testing {

class FakeKeyboardShortcuts final : public KeyboardShortcuts {
public:
    void onKeyDown(const QString& name, std::function<void()> handler) override {
        // Handlers add up, and press runs them in the order they were registered.
        handlers[name].push_back(std::move(handler));
    }
    void press(const QString& name) {
        for (auto& handler : handlers[name]) handler();
    }

    QMap<QString, std::vector<std::function<void()>>> handlers;
};

}  // namespace spotlark::testing
