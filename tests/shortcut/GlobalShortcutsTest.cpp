/*
 * Runs GlobalShortcuts on an in-memory store with registrars that record grabs instead of making
 * them. The stored value drives everything: setting, clearing or directly rewriting it must change
 * the grab at once, provided a handler exists and the shortcuts are not paused. Values that cannot
 * be grabbed stay in the store but hold no grab. The tests look at three places, namely the store,
 * the registrar's current combination and the number of handler calls.
 */
#include <gtest/gtest.h>

#include "MemoryPreferencesStore.h"
#include "RecordingHotKeyRegistrar.h"
#include "shortcut/CarbonKeyMap.h"
#include "shortcut/GlobalShortcuts.h"

namespace spotlark {
namespace {

using testing::MemoryPreferencesStore;
using test::RecordingHotKeyRegistrar;

// Spelled out here, because settings saved earlier are found under this exact key.
const QString kKey = QStringLiteral("shortcut.showCursor");
const KeyCombination kControlOptionCommandF{41, kXControlMask | kXMod1Mask | kXMod4Mask};

// Wraps the JSON text in a string value, the form in which the shortcut is kept, instead of making
// a JSON object of it.
QJsonValue storedText(const char* json) {
    return QString::fromUtf8(json);
}

class GlobalShortcutsTest : public ::testing::Test {
protected:
    // GlobalShortcuts owns the registrars. The fixture keeps plain pointers to them, which are
    // good only as long as their owner holds on to them.
    GlobalShortcuts::RegistrarFactory factory() {
        return [this] {
            auto made = std::make_unique<RecordingHotKeyRegistrar>();
            registrars.push_back(made.get());
            return made;
        };
    }
    // Adding a handler is what makes GlobalShortcuts ask for a registrar, so this comes before the
    // first use of registrar().
    void addCountingHandler() {
        shortcuts.onKeyDown(kShowCursorShortcutName, [this] { ++presses; });
    }
    // Needs a handler to have been added, since an empty list has no front. The check also fails
    // if a second registrar was made for the same name.
    RecordingHotKeyRegistrar& registrar() {
        EXPECT_EQ(registrars.size(), 1u);
        return *registrars.front();
    }

    // The store and the list are declared above the shortcuts, so they exist when the factory
    // first runs and outlive the object that uses them.
    MemoryPreferencesStore store;
    std::vector<RecordingHotKeyRegistrar*> registrars;
    GlobalShortcuts shortcuts{store, factory()};
    int presses = 0;
};

// The text is compared character by character: compact JSON with the members in alphabetical
// order, as QJsonObject writes them. Clearing removes the entry and leaves no empty shortcut
// behind.
TEST_F(GlobalShortcutsTest, StoresUnderTheShortcutPrefix) {
    EXPECT_EQ(GlobalShortcuts::preferenceKey(kShowCursorShortcutName), kKey);
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    EXPECT_EQ(store.value(kKey), storedText(R"({"carbonKeyCode":3,"carbonModifiers":6400})"));
    EXPECT_EQ(shortcuts.shortcut(kShowCursorShortcutName), (ShortcutValue{3, 6400}));
    shortcuts.clearShortcut(kShowCursorShortcutName);
    EXPECT_TRUE(store.value(kKey).isUndefined());
    EXPECT_FALSE(shortcuts.shortcut(kShowCursorShortcutName).has_value());
}

// Not even a registrar is made, since nobody would be told about the press.
TEST_F(GlobalShortcutsTest, NothingIsGrabbedWithoutAHandler) {
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    EXPECT_TRUE(registrars.empty());
    EXPECT_FALSE(shortcuts.isRegistered(kShowCursorShortcutName));
}

// The empty list of registrations shows that no grab was tried, which is more than none being held
// at the end.
TEST_F(GlobalShortcutsTest, NothingIsGrabbedWithoutAStoredValue) {
    addCountingHandler();
    EXPECT_FALSE(registrar().current.has_value());
    EXPECT_TRUE(registrar().registrations.empty());
    registrar().press();
    EXPECT_EQ(presses, 0);
}

// This is the order at program start, where the saved value is there first and no change of the
// store announces it.
TEST_F(GlobalShortcutsTest, AValueStoredBeforeTheHandlerIsGrabbedWhenTheHandlerComes) {
    store.setValue(kKey, storedText(R"({"carbonKeyCode":3,"carbonModifiers":6400})"));
    addCountingHandler();
    EXPECT_EQ(registrar().current, kControlOptionCommandF);
    EXPECT_TRUE(shortcuts.isRegistered(kShowCursorShortcutName));
}

// Two presses must give two calls for either handler. A grab per handler would make it four.
TEST_F(GlobalShortcutsTest, CallsEveryHandlerOncePerPress) {
    int otherPresses = 0;
    addCountingHandler();
    shortcuts.onKeyDown(kShowCursorShortcutName, [&] { ++otherPresses; });
    EXPECT_EQ(registrars.size(), 1u) << "one grab per name, however many handlers";
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    registrar().press();
    registrar().press();
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(otherPresses, 2);
}

// Writes to the store directly, so the change has to arrive through the store's own notice and not
// through setShortcut(). The members are swapped to show that their order does not matter. Key 122
// is 0x7A, X key code 67, and 512 is Shift.
TEST_F(GlobalShortcutsTest, ReRegistersAtOnceWhenTheStoredValueChanges) {
    addCountingHandler();
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    // Recording Shift-F1 (F1 is X key code 67) replaces the grab.
    store.setValue(kKey, storedText(R"({"carbonModifiers":512,"carbonKeyCode":122})"));
    EXPECT_EQ(registrar().current, (KeyCombination{67, kXShiftMask}));
    registrar().press();
    EXPECT_EQ(presses, 1);
}

// At least one release is asked for, because extra ones do no harm and their number is left open.
TEST_F(GlobalShortcutsTest, ClearingTheValueUnregistersAndStopsTheHandler) {
    addCountingHandler();
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    shortcuts.clearShortcut(kShowCursorShortcutName);
    EXPECT_FALSE(registrar().current.has_value());
    EXPECT_GE(registrar().unregistrations, 1);
    EXPECT_FALSE(shortcuts.isRegistered(kShowCursorShortcutName));
    registrar().press();
    EXPECT_EQ(presses, 0);
}

struct UnusableValue {
    const char* label;
    QJsonValue stored;
};

// GoogleTest finds this through the namespace of the type, so it must stay beside it. Failures
// then show the label instead of raw bytes.
void PrintTo(const UnusableValue& c, std::ostream* os) {
    *os << c.label;
}

class GlobalShortcutsUnusable : public GlobalShortcutsTest,
                                public ::testing::WithParamInterface<UnusableValue> {};

// Starts from a working grab, so a version that merely skips a bad value and leaves the old
// combination active fails.
TEST_P(GlobalShortcutsUnusable, ReplacingAShortcutWithItUngrabs) {
    addCountingHandler();
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    store.setValue(kKey, GetParam().stored);
    EXPECT_FALSE(registrar().current.has_value());
    registrar().press();
    EXPECT_EQ(presses, 0);
}

// The value beyond 32 bits is 4294967296 + 6400. Cut down to 32 bits it would look like the valid
// 6400, so the range has to be checked before narrowing. Key 52 is 0x34, which has no entry in the
// key table.
INSTANTIATE_TEST_SUITE_P(
    Table, GlobalShortcutsUnusable,
    ::testing::Values(UnusableValue{"boolean false", QJsonValue(false)},
                      UnusableValue{"malformed text", storedText("{\"carbonKeyCode\":3,")},
                      UnusableValue{
                          "beyond 32 bits",
                          storedText(R"({"carbonKeyCode":3,"carbonModifiers":4294973696})")},
                      UnusableValue{"key this keyboard lacks",
                                    storedText(R"({"carbonKeyCode":52,"carbonModifiers":6400})")},
                      UnusableValue{"Caps Lock modifier",
                                    storedText(R"({"carbonKeyCode":3,"carbonModifiers":1024})")}));

// A refusal must not erase the user's choice. Setting the same value again has to try the grab
// anew, although the stored text does not change.
TEST_F(GlobalShortcutsTest, ARefusedGrabStaysStoredAndNeverFires) {
    addCountingHandler();
    registrar().refused.push_back(kControlOptionCommandF);
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    EXPECT_FALSE(shortcuts.isRegistered(kShowCursorShortcutName));
    EXPECT_EQ(shortcuts.shortcut(kShowCursorShortcutName), (ShortcutValue{3, 6400}));
    registrar().press();
    EXPECT_EQ(presses, 0);
    // Once the other client lets go, recording it again takes the grab.
    registrar().refused.clear();
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    EXPECT_TRUE(shortcuts.isRegistered(kShowCursorShortcutName));
}

// The signal is emitted by hand while no combination is held, so the pause must be respected on
// delivery too, not just by dropping the grab. Afterwards F1 without modifiers, stored as 122 and
// 0, becomes X key code 67 with no bits.
TEST_F(GlobalShortcutsTest, PausingLetsTheGrabGoAndResumingTakesItBack) {
    addCountingHandler();
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    shortcuts.setPaused(true);
    EXPECT_FALSE(registrar().current.has_value());
    // A press already on its way when recording starts must not fire either.
    emit registrar().pressed();
    EXPECT_EQ(presses, 0);
    // A shortcut recorded while paused is grabbed only once recording ends.
    store.setValue(kKey, storedText(R"({"carbonKeyCode":122,"carbonModifiers":0})"));
    EXPECT_FALSE(registrar().current.has_value());
    shortcuts.setPaused(false);
    EXPECT_EQ(registrar().current, (KeyCombination{67, 0}));
    registrar().press();
    EXPECT_EQ(presses, 1);
}

// Comparing the number of registrations also catches a release followed by the same grab again,
// which the current combination alone would not show. The second key shares the "shortcut."
// prefix, so matching on the prefix is not enough.
TEST_F(GlobalShortcutsTest, OtherKeysOfTheStoreLeaveTheGrabAlone) {
    addCountingHandler();
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    const auto before = registrar().registrations.size();
    store.setValue(QStringLiteral("cursorOverlay.scale"), 2.0);
    store.setValue(QStringLiteral("shortcut.somethingElse"), storedText("x"));
    EXPECT_EQ(registrar().registrations.size(), before);
    EXPECT_EQ(registrar().current, kControlOptionCommandF);
}

// The handler list grows while it is being run, so the loop must survive that, and the newcomer
// must not be called for the same press, which would make `calls` 2. The second press finds no
// grab, so the count stays at 1.
TEST_F(GlobalShortcutsTest, AHandlerMayClearTheShortcutWhileBeingCalled) {
    int calls = 0;
    shortcuts.onKeyDown(kShowCursorShortcutName, [&] {
        ++calls;
        shortcuts.clearShortcut(kShowCursorShortcutName);
        shortcuts.onKeyDown(kShowCursorShortcutName, [&] { ++calls; });
    });
    shortcuts.setShortcut(kShowCursorShortcutName, ShortcutValue{3, 6400});
    registrar().press();
    EXPECT_EQ(calls, 1);
    registrar().press();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace spotlark
