#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "announcements/Announcement.h"
#include "announcements/AnnouncementError.h"

namespace spotlark {

// An empty announcement means the endpoint has none to offer; an error means it could not
// be asked or did not answer with a readable document.
using AnnouncementFetchResult = std::variant<std::optional<Announcement>, AnnouncementError>;

// Where the announcement model gets the feed from, so that it can be driven without a network.
class AnnouncementFetching {
public:
    using Completion = std::function<void(AnnouncementFetchResult)>;

    AnnouncementFetching() = default;
    AnnouncementFetching(const AnnouncementFetching&) = delete;
    AnnouncementFetching& operator=(const AnnouncementFetching&) = delete;
    virtual ~AnnouncementFetching() = default;

    // Starts one fetch. `completion` runs exactly once, later, on the main thread, unless this
    // fetcher is destroyed first, in which case it never runs.
    virtual void fetch(Completion completion) = 0;
};

}  // namespace spotlark
