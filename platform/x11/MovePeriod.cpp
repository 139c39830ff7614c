#include "platform/x11/MovePeriod.h"

#include <algorithm>

namespace spotlark {

std::uint32_t movePeriodMs(std::uint32_t minimumMs, std::optional<std::uint32_t> lastReport,
                           std::optional<std::uint32_t> reportInterval,
                           std::optional<std::uint32_t> serverNow) {
    if (!lastReport || !reportInterval || !serverNow || minimumMs < 2) return minimumMs;
    // Two reports stamped in one millisecond say the device is as fast as the clock can tell.
    const std::uint32_t interval = std::clamp<std::uint32_t>(*reportInterval, 1, minimumMs);
    const std::uint32_t reports = (minimumMs - 1 + interval - 1) / interval;
    const std::uint32_t end = *lastReport + reports * interval + 1;
    // The clock wraps every 49 days: the difference is what counts.
    const auto wait = std::int64_t(std::int32_t(end - *serverNow));
    return std::uint32_t(
        std::clamp<std::int64_t>(wait, minimumMs - 1, std::int64_t(minimumMs) - 1 + interval));
}

void ServerClockEstimate::observe(std::uint32_t serverTime, std::uint32_t clientMs) {
    const auto offset = std::int32_t(clientMs - serverTime);
    if (!offset_ || offset < *offset_) offset_ = offset;
}

std::optional<std::uint32_t> ServerClockEstimate::serverNow(std::uint32_t clientMs) const {
    if (!offset_) return std::nullopt;
    return clientMs - std::uint32_t(*offset_);
}

}  // namespace spotlark
