/*
 * Runs the login-item and updater controllers against in-memory fakes, so neither a desktop record
 * nor a real updater is touched. A test presets the fake's public fields, builds the controller
 * over it, makes the calls, then compares the fake's counters and write lists with what the
 * controller reports and signals. The two controllers differ in where their truth lies: the login
 * switch shows the service's status after a toggle, while the updater preferences keep the values
 * read at construction until a setter changes them.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakeLoginItemService.h"
#include "FakeSoftwareUpdater.h"
#include "settings/LaunchAtLoginController.h"
#include "settings/UpdaterController.h"

namespace spotlark {
namespace {

using test::FakeLoginItemService;
using test::FakeSoftwareUpdater;

TEST(LaunchAtLoginController, StartsFromTheDesktopsRecord) {
    for (const bool registered : {false, true}) {
        FakeLoginItemService service;
        service.enabled = registered;
        LaunchAtLoginController controller(service);
        EXPECT_EQ(controller.isEnabled(), registered);
        // The counters only grow, so a sum of zero proves that neither call was made: building a
        // controller must not alter the record.
        EXPECT_EQ(service.registerCalls + service.unregisterCalls, 0);
    }
}

// The cases fill this by position, so the order of the fields matters: after the name come three
// settings for the fake, then three expected results.
struct ToggleCase {
    const char* name;
    bool enabledBefore;
    bool refuses;
    // False stands for a registration that succeeds but leaves the item not enabled. The fake
    // ignores it when it refuses or unregisters.
    bool enabledAfterRegister;
    int registerCalls;
    int unregisterCalls;
    bool enabledAfter;
};

class Toggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(Toggle, FlipsByItsOwnStateAndShowsWhatTheDesktopReports) {
    const ToggleCase& c = GetParam();
    FakeLoginItemService service;
    service.enabled = c.enabledBefore;
    service.refuses = c.refuses;
    service.enabledAfterRegister = c.enabledAfterRegister;
    LaunchAtLoginController controller(service);
    // Attached after construction, so the count covers the toggle alone.
    QSignalSpy changed(&controller, &LaunchAtLoginController::isEnabledChanged);

    controller.toggle();

    EXPECT_EQ(service.registerCalls, c.registerCalls);
    EXPECT_EQ(service.unregisterCalls, c.unregisterCalls);
    EXPECT_EQ(controller.isEnabled(), c.enabledAfter);
    // Observers hear about every toggle, also when nothing changed.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toBool(), c.enabledAfter);
}

// In PendingStatusShowsOff registerItem() returns true but leaves enabled false, so one call is
// counted and the switch stays off. In RefusedUnregisterStaysOn the call is counted before the
// refusal, and enabled stays true.
INSTANTIATE_TEST_SUITE_P(
    Cases, Toggle,
    ::testing::Values(ToggleCase{"OnWhenOff", false, false, true, 1, 0, true},
                      ToggleCase{"OffWhenOn", true, false, true, 0, 1, false},
                      ToggleCase{"RefusedRegisterStaysOff", false, true, true, 1, 0, false},
                      ToggleCase{"RefusedUnregisterStaysOn", true, true, true, 0, 1, true},
                      ToggleCase{"PendingStatusShowsOff", false, false, false, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// After the first toggle the controller is still off, so the second one must ask to register
// again, not unregister.
TEST(LaunchAtLoginController, AgainAfterAStatusOtherThanEnabledRegistersAgain) {
    FakeLoginItemService service;
    service.enabledAfterRegister = false;
    LaunchAtLoginController controller(service);
    controller.toggle();
    controller.toggle();
    EXPECT_EQ(service.registerCalls, 2);
    EXPECT_EQ(service.unregisterCalls, 0);
}

TEST(UpdaterController, ReadsTheThreePreferencesWithoutWritingThem) {
    FakeSoftwareUpdater updater;
    updater.checks = false;
    updater.downloads = true;
    updater.interval = 1234;
    UpdaterController controller(updater);
    EXPECT_FALSE(controller.automaticallyChecksForUpdates());
    EXPECT_TRUE(controller.automaticallyDownloadsUpdates());
    EXPECT_EQ(controller.updateCheckInterval(), 1234);
    EXPECT_EQ(updater.writes(), 0);
}

TEST(UpdaterController, EverySetNotifiesAndWritesThroughAlsoWhenUnchanged) {
    FakeSoftwareUpdater updater;
    UpdaterController controller(updater);
    QSignalSpy checks(&controller, &UpdaterController::automaticallyChecksForUpdatesChanged);
    QSignalSpy downloads(&controller, &UpdaterController::automaticallyDownloadsUpdatesChanged);
    QSignalSpy interval(&controller, &UpdaterController::updateCheckIntervalChanged);

    // The fake starts with checks on and downloads off, so this call and the first downloads call
    // set the value already held.
    controller.setAutomaticallyChecksForUpdates(true);  // unchanged
    controller.setAutomaticallyChecksForUpdates(false);
    controller.setAutomaticallyDownloadsUpdates(false);  // unchanged
    controller.setUpdateCheckInterval(604800);
    controller.setUpdateCheckInterval(604800);

    EXPECT_EQ(updater.checkWrites, (std::vector<bool>{true, false}));
    EXPECT_EQ(updater.downloadWrites, (std::vector<bool>{false}));
    EXPECT_EQ(updater.intervalWrites, (std::vector<double>{604800, 604800}));
    EXPECT_EQ(checks.count(), 2);
    EXPECT_EQ(downloads.count(), 1);
    EXPECT_EQ(interval.count(), 2);
    EXPECT_FALSE(controller.automaticallyChecksForUpdates());
    EXPECT_EQ(controller.updateCheckInterval(), 604800);
}

// A controller built earlier still answers with the fake's defaults, true and 86400; seeing the
// new values takes a new controller.
TEST(UpdaterController, ChangesTheUpdaterMakesLaterAreNotReadBack) {
    FakeSoftwareUpdater updater;
    UpdaterController controller(updater);
    updater.checks = false;
    updater.interval = 3600;
    EXPECT_TRUE(controller.automaticallyChecksForUpdates());
    EXPECT_EQ(controller.updateCheckInterval(), 86400);
}

TEST(UpdaterController, CheckForUpdatesIsTheUsersRequest) {
    FakeSoftwareUpdater updater;
    UpdaterController controller(updater);
    controller.checkForUpdates();
    EXPECT_EQ(updater.userChecks, 1);
    EXPECT_EQ(updater.writes(), 0);
}

TEST(UpdaterController, IntervalChoicesAreTheFourFixedOnes) {
    // Stops the test before the loop could index past the end.
    ASSERT_EQ(checkIntervalOptions.size(), 4u);
    // The values are seconds: a day is 24 * 3600 = 86400, a week 7 * 86400 = 604800, and a month
    // counts as 30 days, 30 * 86400 = 2592000.
    const std::pair<const char*, double> expected[] = {
        {"Hourly", 3600}, {"Daily", 86400}, {"Weekly", 604800}, {"Monthly", 2592000}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(checkIntervalOptions[i].label, expected[i].first);
        EXPECT_EQ(checkIntervalOptions[i].seconds, expected[i].second);
    }
}

}  // namespace
}  // namespace spotlark
