#pragma once

#include <cstdint>
#include <optional>

namespace spotlark {

// How long a period that follows a fast device lasts, in milliseconds of the X server's clock.
//
// A period ends a millisecond after the device's first report due at least `minimumMs` - 1
// after its last one, `lastReport`, by its interval `reportInterval`: each move then carries a
// report just made, and a device whose interval does not divide the period is moved every few
// reports rather than at times that fall anywhere between them. A 200 Hz device is moved every
// second report, 10 ms apart, where periods timed from the move came about every 8 ms.
//
// `serverNow` is the server's clock as estimated from the client's; the result stays between
// `minimumMs` - 1 and `minimumMs` - 1 + `reportInterval`, so an estimate that is off costs
// the alignment only. Without an estimate or an interval the period lasts `minimumMs`.
std::uint32_t movePeriodMs(std::uint32_t minimumMs, std::optional<std::uint32_t> lastReport,
                           std::optional<std::uint32_t> reportInterval,
                           std::optional<std::uint32_t> serverNow);

// The X server's clock, as seen from the client's steady clock: learnt from the times of
// events, each of which the server stamps before sending it. The earliest arrival relative to
// its stamp is the best estimate of the offset; a later one only waited somewhere.
class ServerClockEstimate final {
public:
    // An event stamped `serverTime` arrived at `clientMs` on the client's millisecond clock.
    void observe(std::uint32_t serverTime, std::uint32_t clientMs);
    std::optional<std::uint32_t> serverNow(std::uint32_t clientMs) const;

private:
    std::optional<std::int32_t> offset_;
};

}  // namespace spotlark
