#pragma once

#include <QObject>
#include <cstdint>

namespace spotlark {

// An X key code with X modifier bits (ShiftMask, ControlMask, Mod1Mask, Mod4Mask).
struct KeyCombination {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

// System-wide hot keys. One combination at a time is all Spotlark needs.
class HotKeyRegistrar : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces the registered combination. Returns false when the system refused it (for
    // instance because another client holds it); nothing fires then.
    virtual bool registerCombination(const KeyCombination& combination) = 0;
    virtual void unregisterCombination() = 0;

signals:
    // Once per physical press of the registered combination; never for auto-repeat.
    void pressed();
};

}  // namespace spotlark
