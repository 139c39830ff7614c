/*
 * Records each requested sleep in a shared State block and holds its wake callback until elapse()
 * runs it, so no real time passes.
 */
#pragma once

#include <functional>
#include <memory>

#include "announcements/SleepTimer.h"

namespace spotlark {

// A sleep that ends only when the test says the time has come.
class FakeSleepTimer final : public SleepTimer {
public:
    struct State {
        std::function<void()> wake;
        std::chrono::nanoseconds requested{0};
        int sleeps = 0;
        bool destroyed = false;

        bool isSleeping() const { return static_cast<bool>(wake); }
        // The slot is emptied before the callback runs, so a callback that sleeps again keeps its
        // new wake.
        void elapse() { std::exchange(wake, nullptr)(); }
    };

    explicit FakeSleepTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~FakeSleepTimer() override {
        state_->destroyed = true;
        state_->wake = nullptr;
    }

    void sleep(std::chrono::nanoseconds duration, std::function<void()> wake) override {
        ++state_->sleeps;
        state_->requested = duration;
        state_->wake = std::move(wake);
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace spotlark
