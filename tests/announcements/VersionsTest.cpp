/*
 * Checks by tables of cases how two version strings compare and when an announcement counts as
 * active. Each parameterized test handles one row per run, so a further rule needs only a further
 * row. The activity table relies on the comparison rules, for example on 1.4 and 1.4.0 being
 * equal, and measures expiry against a fixed time instead of the system clock.
 */
#include <gtest/gtest.h>

#include "announcements/AnnouncementActivity.h"
#include "announcements/VersionComparison.h"

namespace spotlark {
namespace {

struct VersionPair {
    const char* a;
    const char* b;
    // Exactly -1, 0 or 1, since the test compares the result by equality and not just by sign.
    int expected;
};

class CompareVersions : public testing::TestWithParam<VersionPair> {};

TEST_P(CompareVersions, OrdersAndIsAntisymmetric) {
    const auto& [a, b, expected] = GetParam();
    EXPECT_EQ(compareVersions(QString::fromUtf8(a), QString::fromUtf8(b)), expected)
        << a << " vs " << b;
    // Swapping the arguments must flip the sign: 1.10 against 1.9 gives 1, so 1.9 against 1.10
    // must give -1. A pair therefore needs a row in one direction only.
    EXPECT_EQ(compareVersions(QString::fromUtf8(b), QString::fromUtf8(a)), -expected)
        << b << " vs " << a;
}

// Missing components count as 0, and empty ones are skipped, so 1..2 equals 1.2 and not 1.0.2. A
// component that is not wholly a number counts as 0: 1.2.3b compares as 1.2.0.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareVersions,
    testing::Values(VersionPair{"1.2", "1.2.0", 0}, VersionPair{"1.2.0.0", "1.2", 0},
                    VersionPair{"1.10", "1.9", 1}, VersionPair{"2.0-beta", "2.0", 0},
                    VersionPair{"1.2.3b", "1.2", 0}, VersionPair{"1..2", "1.2", 0},
                    VersionPair{".1.2.", "1.2", 0}, VersionPair{"", "0.0", 0},
                    VersionPair{"-1", "0", -1}, VersionPair{"+3", "3", 0},
                    VersionPair{"07", "7", 0}, VersionPair{"rc1", "0", 0}, VersionPair{"-", "0", 0},
                    VersionPair{"1.-", "1", 0}, VersionPair{"0", "0.0.1", -1},
                    VersionPair{"1.4", "1.4.1", -1},
                    VersionPair{"9223372036854775807", "9223372036854775806", 1},
                    VersionPair{"-9223372036854775808", "-9223372036854775807", -1},
                    // One past the 64-bit range is not a number and counts as 0.
                    VersionPair{"9223372036854775808", "0", 0},
                    VersionPair{"-9223372036854775809", "0", 0}, VersionPair{"1.٣", "1.0", 0}));

struct ActivityCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* running;
    std::optional<QString> minimum;
    std::optional<QString> maximum;
    std::optional<qint64> expiresInSeconds;  // relative to "now"
    bool active;
};

class IsActive : public testing::TestWithParam<ActivityCase> {};

TEST_P(IsActive, AppliesExpiryThenInclusiveVersionBounds) {
    const ActivityCase& c = GetParam();
    const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    Announcement announcement{"id", "m", Severity::info, c.minimum, c.maximum, {}, {}};
    // An empty value leaves the announcement without expiry, whereas 0 sets one exactly at now,
    // which already counts as expired.
    if (c.expiresInSeconds) announcement.expiresAt = now.addSecs(*c.expiresInSeconds);
    EXPECT_EQ(isActive(announcement, QString::fromUtf8(c.running), now), c.active);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsActive,
    testing::Values(ActivityCase{"NoBoundsNoExpiry", "0", {}, {}, {}, true},
                    ActivityCase{"ExpiryExactlyNow", "1.0", {}, {}, 0, false},
                    ActivityCase{"ExpiryOneSecondLater", "1.0", {}, {}, 1, true},
                    ActivityCase{"ExpiredYesterday", "1.0", {}, {}, -86400, false},
                    ActivityCase{"InclusiveBounds", "1.4", "1.4", "1.4.0", {}, true},
                    ActivityCase{"AboveMaximum", "1.4", {}, "1.3.9", {}, false},
                    ActivityCase{"BelowMinimum", "1.4", "1.4.1", {}, {}, false},
                    ActivityCase{"UnknownVersionBelowPositiveMinimum", "0", "0.0.1", {}, {}, false},
                    ActivityCase{"ExpiryWinsOverVersion", "1.4", "1.0", "2.0", 0, false}),
    [](const testing::TestParamInfo<ActivityCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spotlark
