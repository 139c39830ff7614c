/*
 * Checks how long a move period lasts, given the last motion report and the report interval, and
 * how server time is estimated from report arrivals. The two meet in serverNow: the estimator
 * returns the kind of value the period calculation takes, including nothing while no report has
 * been observed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/x11/MovePeriod.h"

namespace spotlark {
namespace {

constexpr std::uint32_t kMinimum = 7;

struct PeriodCase {
    const char* name;
    std::optional<std::uint32_t> lastReport;
    std::optional<std::uint32_t> interval;
    std::optional<std::uint32_t> serverNow;
    std::uint32_t expected;
};

TEST(MovePeriodTest, EndsAMillisecondAfterAReport) {
    // With a report at 1000, interval 5 and the clock at 1001, ending after the report at 1005
    // would leave just 5 ms, so the period runs to 1011, a millisecond after the report at 1010:
    // 10 ms.
    const PeriodCase cases[] = {
        {"no report yet", std::nullopt, std::nullopt, 1001, 7},
        {"no interval yet", 1000, std::nullopt, 1001, 7},
        {"no clock estimate", 1000, 5, std::nullopt, 7},
        {"200 Hz: every second report, the one at 1010", 1000, 5, 1001, 10},
        {"200 Hz, read in the report's millisecond", 1000, 5, 1000, 11},
        {"250 Hz: the report at 1008", 1000, 4, 1001, 8},
        {"333 Hz: the report at 1006", 1000, 3, 1001, 6},
        {"1000 Hz: the report at 1006", 1000, 1, 1000, 7},
        {"1000 Hz, read a millisecond on", 1000, 1, 1001, 6},
        {"two reports in one millisecond", 1000, 0, 1000, 7},
        {"an old report never ends a period at once", 1000, 5, 1030, 6},
        {"a clock estimate far behind never holds the window", 1000, 5, 900, 11},
        {"across the clock's wrap", 0xfffffffeu, 5, 0xffffffffu, 10},
    };
    for (const PeriodCase& c : cases) {
        EXPECT_EQ(movePeriodMs(kMinimum, c.lastReport, c.interval, c.serverNow), c.expected)
            << c.name;
    }
}

TEST(MovePeriodTest, ServerClockFollowsTheEarliestArrival) {
    // The smallest gap between arrival and server time wins: 5002 - 1000 = 4002, then 4010 is
    // ignored, then 4001 replaces it, so 5040 reads as 1039.
    ServerClockEstimate clock;
    EXPECT_EQ(clock.serverNow(5000), std::nullopt);
    clock.observe(1000, 5002);
    EXPECT_EQ(clock.serverNow(5010), 1008u);
    // Waited in a socket: says nothing new about the clock.
    clock.observe(1010, 5020);
    EXPECT_EQ(clock.serverNow(5030), 1028u);
    clock.observe(1030, 5031);
    EXPECT_EQ(clock.serverNow(5040), 1039u);
}

TEST(MovePeriodTest, ServerClockAcrossTheWrap) {
    ServerClockEstimate clock;
    clock.observe(0xfffffff0u, 10);
    // 20 ms after 0xfffffff0 the 32-bit clock has wrapped to 4.
    EXPECT_EQ(clock.serverNow(30), 0x4u);
}

}  // namespace
}  // namespace spotlark
