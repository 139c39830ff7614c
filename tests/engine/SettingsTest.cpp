/*
 * Checks how the engine loads its settings from the store and writes them back. Starting reads
 * each key, keeps a value of the right type and overwrites a missing or unusable one with the
 * default, so the tests seed the store before start() and inspect it afterwards. Later changes go
 * through the setters, which write and notify even when nothing is shown, while a repeated enable
 * or disable leaves the store alone.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "EngineFixture.h"

namespace spotlark::testing {
namespace {

TEST(Settings, EmptyStoreIsFilledWithTheDefaultsAndTheEngineStartsEnabled) {
    EngineFixture fixture;
    auto& engine = fixture.start();

    const QJsonObject& stored = fixture.store.values;
    EXPECT_EQ(stored.value("cursorOverlay.scale"), QJsonValue(3.0));
    EXPECT_EQ(stored.value("cursorOverlay.movementThreshold"), QJsonValue(350.0));
    EXPECT_EQ(stored.value("cursorOverlay.cooldownDuration"), QJsonValue(15.0));
    EXPECT_EQ(stored.value("cursorOverlay.style"), QJsonValue("enlarge"));
    EXPECT_EQ(stored.value("cursorOverlay.isEnabled"), QJsonValue(true));
    EXPECT_TRUE(engine.isEnabled());
    EXPECT_TRUE(engine.hasWindow());
    EXPECT_TRUE(engine.hasPollTimer());
    // Being enabled creates the window and the poll timer in advance, but the overlay itself waits
    // for a reason to appear.
    EXPECT_FALSE(fixture.window()->isVisible());
}

// One stored value and what the same key must hold after the start. The result is read from the
// store, so a default that was used but not written back would fail.
struct LoadCase {
    const char* name;
    const char* key;
    QJsonValue stored;
    QJsonValue expectedInStore;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, StoredValueIsUsedOrReplacedByTheDefault) {
    const LoadCase& c = GetParam();
    EngineFixture fixture;
    fixture.store.values.insert(c.key, c.stored);
    fixture.start();
    EXPECT_EQ(fixture.store.values.value(c.key), c.expectedInStore) << c.name;
}

// Types are strict and nothing is converted: the string "4" is no scale, and neither "false" nor 0
// turns the engine off. Numbers have no range check, so 0 and -2 stay. Styles must match exactly,
// including case and blanks. QJsonValue treats 2 and 2.0 as equal, so the integer rows do not
// depend on how the number was stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(
        LoadCase{"scale spelled as a string", "cursorOverlay.scale", "4", 3.0},
        LoadCase{"half scale is used", "cursorOverlay.scale", 0.5, 0.5},
        LoadCase{"integer scale", "cursorOverlay.scale", 2, 2.0},
        LoadCase{"negative scale is used", "cursorOverlay.scale", -2.0, -2.0},
        LoadCase{"scale as Boolean", "cursorOverlay.scale", true, 3.0},
        LoadCase{"scale as null", "cursorOverlay.scale", QJsonValue(QJsonValue::Null), 3.0},
        LoadCase{"threshold zero", "cursorOverlay.movementThreshold", 0, 0.0},
        LoadCase{"threshold array", "cursorOverlay.movementThreshold", QJsonArray{1}, 350.0},
        LoadCase{"cooldown zero", "cursorOverlay.cooldownDuration", 0, 0.0},
        LoadCase{"cooldown object", "cursorOverlay.cooldownDuration", QJsonObject{}, 15.0},
        LoadCase{"picker label", "cursorOverlay.style", "Crosshair", "enlarge"},
        LoadCase{"capitalised raw value", "cursorOverlay.style", "Enlarge", "enlarge"},
        LoadCase{"trailing blank", "cursorOverlay.style", "ring ", "enlarge"},
        LoadCase{"style as number", "cursorOverlay.style", 1, "enlarge"},
        LoadCase{"known style", "cursorOverlay.style", "haloRing", "haloRing"},
        LoadCase{"enabled as string", "cursorOverlay.isEnabled", "false", true},
        LoadCase{"enabled as number", "cursorOverlay.isEnabled", 0, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "scale as
        // null" becomes scale_as_null. Names must stay unique after the replacement. The cast is
        // needed because std::isalnum is undefined for negative char values.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Settings, StoredFalseLeavesTheEngineDisabledAndSettersOnlyWriteTheStore) {
    EngineFixture fixture;
    fixture.store.values.insert("cursorOverlay.isEnabled", false);
    auto& engine = fixture.start();

    EXPECT_FALSE(engine.isEnabled());
    EXPECT_FALSE(engine.hasWindow());
    EXPECT_FALSE(engine.hasPollTimer());
    EXPECT_EQ(fixture.store.values.value("cursorOverlay.isEnabled"), QJsonValue(false));

    engine.setScale(4.0);
    engine.setStyle(CursorStyle::ring);
    EXPECT_EQ(fixture.store.values.value("cursorOverlay.scale"), QJsonValue(4.0));
    EXPECT_EQ(fixture.store.values.value("cursorOverlay.style"), QJsonValue("ring"));
    // The setters reach the store without building a surface or hiding the cursor, although the
    // same calls on an enabled engine reveal the overlay.
    EXPECT_EQ(fixture.surfaces->created, 0);
    EXPECT_EQ(fixture.cursor.hides, 0);
}

TEST(Settings, EnableTwiceAndDisableTwiceDoNothingTheSecondTime) {
    EngineFixture fixture;
    auto& engine = fixture.start();
    // Counted after the start, since filling the empty store with defaults already writes; only
    // later writes matter here.
    const int writes = fixture.store.writes;
    engine.enable();
    EXPECT_EQ(fixture.store.writes, writes);
    EXPECT_EQ(fixture.surfaces->created, 1);

    engine.disable();
    EXPECT_EQ(fixture.store.values.value("cursorOverlay.isEnabled"), QJsonValue(false));
    EXPECT_FALSE(engine.hasWindow());
    const int writesAfterDisable = fixture.store.writes;
    engine.disable();
    EXPECT_EQ(fixture.store.writes, writesAfterDisable);
}

TEST(Settings, EverySetterNotifiesAlsoWithAnUnchangedValue) {
    EngineFixture fixture;
    auto& engine = fixture.start();
    int notifications = 0;
    // The lambdas are connected without a context object and so run directly inside the emit,
    // which makes the count final as soon as the setters return.
    QObject::connect(&engine, &CursorOverlayController::scaleChanged, [&] { ++notifications; });
    QObject::connect(&engine, &CursorOverlayController::cooldownDurationChanged,
                     [&] { ++notifications; });
    // Writing back the current value must still emit, so a listener may not take the signal as
    // proof of a change.
    engine.setScale(engine.scale());
    engine.setCooldownDuration(engine.cooldownDuration());
    EXPECT_EQ(notifications, 2);
}

}  // namespace
}  // namespace spotlark::testing
