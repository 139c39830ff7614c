#pragma once

#include <QList>
#include <memory>

#include "announcements/AnnouncementFetching.h"

namespace spotlark {

// Keeps each fetch pending until the test answers it, so that the order of completions and
// the number of fetches are the test's to choose and to see. The state lives in a shared
// block that outlives the fetcher, because the model under test owns the fetcher.
class FakeAnnouncementFetcher final : public AnnouncementFetching {
public:
    struct State {
        QList<Completion> pending;
        int fetches = 0;
        bool destroyed = false;

        // Answers the oldest pending fetch.
        void answer(AnnouncementFetchResult result) {
            Completion completion = pending.takeFirst();
            completion(std::move(result));
        }
    };

    explicit FakeAnnouncementFetcher(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~FakeAnnouncementFetcher() override {
        state_->destroyed = true;
        state_->pending.clear();
    }

    void fetch(Completion completion) override {
        ++state_->fetches;
        state_->pending.append(std::move(completion));
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace spotlark
