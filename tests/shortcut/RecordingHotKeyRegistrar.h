#pragma once

#include <optional>
#include <vector>

#include "platform/HotKeyRegistrar.h"

namespace spotlark::test {

// Keeps what was asked of it; refuses the combinations listed in `refused`.
class RecordingHotKeyRegistrar final : public HotKeyRegistrar {
    Q_OBJECT
public:
    bool registerCombination(const KeyCombination& combination) override {
        registrations.push_back(combination);
        for (const auto& taken : refused) {
            if (taken == combination) {
                current.reset();
                return false;
            }
        }
        current = combination;
        return true;
    }
    void unregisterCombination() override {
        ++unregistrations;
        current.reset();
    }
    // What the X server would do on a press: only a held grab delivers anything.
    void press() {
        if (current) emit pressed();
    }

    std::optional<KeyCombination> current;
    std::vector<KeyCombination> registrations;
    std::vector<KeyCombination> refused;
    int unregistrations = 0;
};

}  // namespace spotlark::test
