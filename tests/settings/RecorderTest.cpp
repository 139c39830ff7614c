/*
 * Sends synthetic key, mouse, focus and session events to a ShortcutRecorder and checks what it
 * stores, shows, beeps and asks. A recorder test builds its own RecorderFixture, usually calls
 * startCapturing() and then press(), and reads the outcome from the stored preference, the
 * recorder's state, the pause of GlobalShortcuts and the first registrar, hotKey. Values set with
 * setShortcut() or heldElsewhere go in before the press they should affect. Time is the fixture's
 * virtual timeline, so idle limits pass without waiting. The ShortcutText test needs no window,
 * only a fake keyboard layout.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <functional>

#include "RecorderFixture.h"
#include "shortcut/CarbonKeyMap.h"
#include "shortcut/ShortcutText.h"

namespace spotlark {
namespace {

using test::kXAlt;
using test::kXAltGr;
using test::kXControl;
using test::kXKeyF;
using test::kXLock;
using test::kXMod3;
using test::kXNumLock;
using test::kXShift;
using test::kXSuper;
using test::RecorderFixture;

// X key codes of a few more keys.
constexpr std::uint32_t kXF5 = 71, kXLeft = 113, kXPageDown = 117, kXDelete = 119, kXInsert = 118,
                        kXF21 = 199, kXComma = 59, kXBackspace = 22, kXKp5 = 84, kXControlL = 37,
                        kXTab = 23, kXEscape = 9;

// The preference is a string that holds JSON text, not a nested object. An undefined value or text
// that does not parse gives an empty object, so the callers' size and default checks fail instead
// of the helper.
QJsonObject storedObject(const QJsonValue& stored) {
    return QJsonDocument::fromJson(stored.toString().toUtf8()).object();
}

// Stored means the value is saved and capturing ends. Beep means one beep, nothing saved and
// capturing still on. Nothing is the same as Beep but silent.
enum class Expect { Stored, Beep, Nothing };

// One row of the key table. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct KeyCase {
    const char* name;
    int qtKey;
    std::uint32_t xKeyCode;
    // press() hands these bits over as the event's native modifiers and leaves the Qt modifiers at
    // NoModifier, so a row can only pass if the recorder reads the native ones.
    std::uint32_t xModifiers;
    Expect expect;
    ShortcutValue stored;  // for Expect::Stored
};

class RecorderKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RecorderKeys, FollowTheRecorderTable) {
    const KeyCase& c = GetParam();
    RecorderFixture f;
    f.startCapturing();
    ASSERT_TRUE(f.recorder->isCapturing());
    // Attached after capturing has begun, so it counts only what the key press causes.
    QSignalSpy beeps(f.recorder, &ShortcutRecorder::beeped);

    f.press(c.qtKey, c.xKeyCode, c.xModifiers);

    EXPECT_EQ(beeps.count(), c.expect == Expect::Beep ? 1 : 0);
    EXPECT_EQ(f.recorder->alert(), nullptr);
    if (c.expect == Expect::Stored) {
        EXPECT_EQ(ShortcutValue::fromStored(f.stored()), c.stored);
        EXPECT_FALSE(f.recorder->isCapturing());
    } else {
        // The store starts empty, so undefined shows that the key press wrote nothing at all.
        EXPECT_TRUE(f.stored().isUndefined());
        EXPECT_TRUE(f.recorder->isCapturing());
    }
}

// The modifiers of a stored value are a sum: 256 for Super, 512 for Shift, 2048 for Alt and 4096
// for Control. ControlAltSuperF is thus 4096 + 2048 + 256 = 6400, and Shift makes it 6912. The key
// codes are the Carbon ones, so X key 41 (F) is stored as 3. The lock bits drop out: Control with
// Caps Lock and Num Lock is still 4096.
INSTANTIATE_TEST_SUITE_P(
    Table, RecorderKeys,
    ::testing::Values(
        KeyCase{"ControlAltSuperF",
                Qt::Key_F,
                kXKeyF,
                kXControl | kXAlt | kXSuper,
                Expect::Stored,
                {3, 6400}},
        KeyCase{"ControlF", Qt::Key_F, kXKeyF, kXControl, Expect::Stored, {3, 4096}},
        KeyCase{"AltF", Qt::Key_F, kXKeyF, kXAlt, Expect::Stored, {3, 2048}},
        KeyCase{"SuperF", Qt::Key_F, kXKeyF, kXSuper, Expect::Stored, {3, 256}},
        KeyCase{"AllFour",
                Qt::Key_F,
                kXKeyF,
                kXControl | kXAlt | kXShift | kXSuper,
                Expect::Stored,
                {3, 6912}},
        KeyCase{"LocksAreNotModifiers",
                Qt::Key_F,
                kXKeyF,
                kXControl | kXLock | kXNumLock,
                Expect::Stored,
                {3, 4096}},
        // The stored form has no mask for AltGr (Mod5) or Mod3: storing the rest would grab a
        // different combination from the one pressed.
        KeyCase{"AltGrControlFBeeps", Qt::Key_F, kXKeyF, kXAltGr | kXControl, Expect::Beep, {}},
        KeyCase{"AltGrFunctionKeyBeeps", Qt::Key_F5, kXF5, kXAltGr, Expect::Beep, {}},
        KeyCase{"Mod3ControlFBeeps", Qt::Key_F, kXKeyF, kXMod3 | kXControl, Expect::Beep, {}},
        KeyCase{"PlainLetterBeeps", Qt::Key_F, kXKeyF, 0, Expect::Beep, {}},
        KeyCase{"ShiftLetterBeeps", Qt::Key_F, kXKeyF, kXShift, Expect::Beep, {}},
        KeyCase{"CapsLockLetterBeeps", Qt::Key_F, kXKeyF, kXLock, Expect::Beep, {}},
        KeyCase{"KeypadAloneBeeps", Qt::Key_5, kXKp5, kXNumLock, Expect::Beep, {}},
        KeyCase{"FunctionKeyAlone", Qt::Key_F5, kXF5, 0, Expect::Stored, {0x60, 0}},
        KeyCase{"ShiftFunctionKey", Qt::Key_F5, kXF5, kXShift, Expect::Stored, {0x60, 512}},
        KeyCase{"ArrowAlone", Qt::Key_Left, kXLeft, 0, Expect::Stored, {0x7B, 0}},
        KeyCase{"PageDownAlone", Qt::Key_PageDown, kXPageDown, 0, Expect::Stored, {0x79, 0}},
        KeyCase{"ForwardDeleteAlone", Qt::Key_Delete, kXDelete, 0, Expect::Stored, {0x75, 0}},
        KeyCase{"InsertWhereHelpSits", Qt::Key_Insert, kXInsert, 0, Expect::Stored, {0x72, 0}},
        KeyCase{"NoOriginalKeyCodeBeeps", Qt::Key_F21, kXF21, kXControl, Expect::Beep, {}},
        KeyCase{"UnknownKeyBeeps", Qt::Key_unknown, 0, kXControl, Expect::Beep, {}},
        KeyCase{"ControlBackspaceIsAShortcut",
                Qt::Key_Backspace,
                kXBackspace,
                kXControl,
                Expect::Stored,
                {0x33, 4096}},
        KeyCase{"ControlEscapeIsAShortcut",
                Qt::Key_Escape,
                kXEscape,
                kXControl,
                Expect::Stored,
                {0x35, 4096}},
        KeyCase{"ModifierAloneWaits", Qt::Key_Control, kXControlL, kXControl, Expect::Nothing, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recorder, StoresControlAltSuperFInTheKeptForm) {
    RecorderFixture f;
    f.startCapturing();
    f.press(Qt::Key_F, kXKeyF, kXControl | kXAlt | kXSuper);
    const QJsonObject object = storedObject(f.stored());
    // Exactly these two members: the table compares parsed values and would not notice an extra
    // one.
    EXPECT_EQ(object.size(), 2);
    // The default of -1 keeps a missing member apart from a real 0, which is a valid key code and
    // a valid modifier value.
    EXPECT_EQ(object.value("carbonKeyCode").toInteger(-1), 3);
    EXPECT_EQ(object.value("carbonModifiers").toInteger(-1), 6400);
    EXPECT_EQ(f.recorder->text(), QStringLiteral("Ctrl+Alt+Super+F"));
}

TEST(Recorder, AutoRepeatedPressesAreIgnored) {
    RecorderFixture f;
    f.startCapturing();
    QSignalSpy beeps(f.recorder, &ShortcutRecorder::beeped);
    // Without the repeat flag the first press would beep and the second would be stored, so the
    // two together show that repeats are dropped before either decision.
    f.press(Qt::Key_F, kXKeyF, 0, true);
    f.press(Qt::Key_F, kXKeyF, kXControl, true);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(f.stored().isUndefined());
}

TEST(Recorder, BackspaceClearsAndKeepsCapturing) {
    RecorderFixture f;
    f.shortcuts.setShortcut(kShowCursorShortcutName, {3, 6400});
    f.startCapturing();
    f.press(Qt::Key_Backspace, kXBackspace, 0);
    // Looks in the store's own map: the entry has to be gone, not left behind with an empty value.
    EXPECT_FALSE(f.store.values.contains(GlobalShortcuts::preferenceKey(kShowCursorShortcutName)));
    EXPECT_TRUE(f.recorder->isCapturing());
    EXPECT_TRUE(f.recorder->text().isEmpty());
    // Cleared means not grabbed once capturing ends: the old combination stops at once.
    f.press(Qt::Key_Escape, kXEscape, 0);
    EXPECT_FALSE(f.shortcuts.isRegistered(kShowCursorShortcutName));
    EXPECT_FALSE(f.hotKey->current.has_value());
}

TEST(Recorder, EscapeEndsWithoutChange) {
    RecorderFixture f;
    f.shortcuts.setShortcut(kShowCursorShortcutName, {3, 6400});
    f.startCapturing();
    // Escape ends capturing only without modifiers; with Control it is a shortcut like another, as
    // the table has it.
    f.press(Qt::Key_Escape, kXEscape, 0);
    EXPECT_FALSE(f.recorder->isCapturing());
    EXPECT_EQ(ShortcutValue::fromStored(f.stored()), (ShortcutValue{3, 6400}));
}

TEST(Recorder, TabEndsCapturingAndMovesTheFocusOn) {
    RecorderFixture f;
    f.startCapturing();
    QTest::keyClick(f.recorder, Qt::Key_Tab);
    EXPECT_FALSE(f.recorder->isCapturing());
    // Qt's tab order follows the order of creation, and the fixture creates `after` right behind
    // the recorder.
    EXPECT_TRUE(f.after->hasFocus());
    EXPECT_TRUE(f.stored().isUndefined());
}

TEST(Recorder, ShortcutsArePausedOnlyWhileCapturing) {
    RecorderFixture f;
    f.shortcuts.setShortcut(kShowCursorShortcutName, {3, 6400});
    // Without a grab to begin with, the check below that capturing releases it would prove
    // nothing.
    ASSERT_TRUE(f.hotKey->current.has_value());
    f.startCapturing();
    EXPECT_TRUE(f.shortcuts.isPaused());
    EXPECT_FALSE(f.hotKey->current.has_value());
    // The old combination pressed now reaches nobody.
    f.hotKey->press();
    EXPECT_EQ(f.flashes, 0);
    f.press(Qt::Key_F5, kXF5, kXControl);
    // Storing the combination ends capturing, and the pause ends with it.
    EXPECT_FALSE(f.shortcuts.isPaused());
    // The new combination is grabbed at once and fires.
    EXPECT_EQ(f.hotKey->current, keyCombinationFor({0x60, 4096}));
    f.hotKey->press();
    // One and not two: the press made during the pause was dropped, not kept for later.
    EXPECT_EQ(f.flashes, 1);
}

TEST(Recorder, FocusLeavingOrAClickAwayEndsCapturing) {
    RecorderFixture f;
    f.startCapturing();
    f.other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(f.recorder->isCapturing());
    EXPECT_FALSE(f.shortcuts.isPaused());

    f.startCapturing();
    // The geometry is relative to the window, the recorder's parent, so it fits the positions
    // pressed on the window. bottom() is the last row inside the field: 3 pixels below it still
    // counts as the field, 6 no longer does.
    const QRect area = f.recorder->geometry();
    // Just outside the edge counts as the field.
    QTest::mousePress(&f.window, Qt::LeftButton, {}, QPoint(area.center().x(), area.bottom() + 3));
    EXPECT_TRUE(f.recorder->isCapturing());
    QTest::mousePress(&f.window, Qt::LeftButton, {}, QPoint(area.center().x(), area.bottom() + 6));
    EXPECT_FALSE(f.recorder->isCapturing());
}

// The keyboard grab keeps a screen locker from locking: every way the session asks for the
// keyboard ends capturing, and with it the grab and the pause of the shortcuts.
TEST(Recorder, LockScreenSaverAndIdleTimeEndCapturing) {
    const struct {
        const char* name;
        std::function<void(RecorderFixture&)> happen;
    } cases[] = {
        {"lock", [](RecorderFixture& f) { emit f.events.screenLocked(); }},
        {"screen saver", [](RecorderFixture& f) { emit f.events.screensaverStarted(); }},
        {"idle limit",
         [](RecorderFixture& f) { f.timeline.advance(ShortcutRecorder::kIdleLimit); }},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, as the one before has already ended its capture and moved
        // its timeline. The old one is destroyed first, and Qt has only one keyboard grabber at a
        // time.
        RecorderFixture f;
        f.startCapturing();
        ASSERT_TRUE(f.recorder->isCapturing()) << c.name;
        // The grab has to be seen first, or its absence after the event would say nothing.
        ASSERT_EQ(QWidget::keyboardGrabber(), f.recorder) << c.name;
        c.happen(f);
        EXPECT_FALSE(f.recorder->isCapturing()) << c.name;
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << c.name;
        EXPECT_FALSE(f.shortcuts.isPaused()) << c.name;
    }
}

TEST(Recorder, EveryKeyRestartsTheIdleLimit) {
    RecorderFixture f;
    f.startCapturing();
    f.timeline.advance(ShortcutRecorder::kIdleLimit - 1);
    // A refused key, then a modifier alone: the user is still at it.
    f.press(Qt::Key_F, kXKeyF, 0);
    f.timeline.advance(ShortcutRecorder::kIdleLimit - 1);
    f.press(Qt::Key_Control, kXControlL, kXControl);
    f.timeline.advance(ShortcutRecorder::kIdleLimit - 1);
    // Three times the limit less one has passed since the start, far more than one limit.
    // Capturing is still on only because both keys, the refused one and the lone modifier, started
    // the count again.
    EXPECT_TRUE(f.recorder->isCapturing());
    // This last step makes exactly one full limit since the modifier key, and that is enough to
    // end it.
    f.timeline.advance(1);
    EXPECT_FALSE(f.recorder->isCapturing());
    // An idle limit left from an earlier capture does not end the next one early.
    f.startCapturing();
    f.timeline.advance(ShortcutRecorder::kIdleLimit - 1);
    EXPECT_TRUE(f.recorder->isCapturing());
}

TEST(Recorder, AnotherProgramTakingTheFocusFromTheAlertEndsCapturing) {
    RecorderFixture f;
    // Set before the press, because the fixture copies this list into a registrar when it creates
    // one, and the conflict probe is created later.
    f.heldElsewhere = {*keyCombinationFor({3, 6400})};
    f.startCapturing();
    f.press(Qt::Key_F, kXKeyF, kXControl | kXAlt | kXSuper);
    ASSERT_NE(f.recorder->alert(), nullptr);
    // The alert must be active before it can lose the focus to the other window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.recorder->alert()));
    ASSERT_TRUE(f.recorder->isCapturing());
    // Another window takes the focus from the alert; the Settings window's own activation
    // does not change, it was inactive behind the alert already.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_FALSE(f.recorder->isCapturing());
    EXPECT_FALSE(f.shortcuts.isPaused());
    // OK normally returns to capturing, as in CombinationHeldElsewhereWarnsAndCanBeForced; here
    // capturing has already ended and must stay so.
    f.alertButton(QStringLiteral("OK"))->click();
    // Closing the alert does not take the keyboard again.
    EXPECT_FALSE(f.recorder->isCapturing());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST(Recorder, ActivatingTheWindowDoesNotStartCapturing) {
    RecorderFixture f;
    // The reason Qt gives when a window becomes active and hands the focus back to its field.
    // Focus alone must not grab the keyboard.
    f.recorder->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(f.recorder->isCapturing());
    // The keyboard starts it too, for those who do not click.
    QTest::keyClick(f.recorder, Qt::Key_Space);
    EXPECT_TRUE(f.recorder->isCapturing());
}

TEST(Recorder, PlaceholdersAndClearButtonFollowTheState) {
    RecorderFixture f;
    EXPECT_EQ(f.recorder->placeholderText(), QStringLiteral("Record Shortcut"));
    f.startCapturing();
    EXPECT_EQ(f.recorder->placeholderText(), QStringLiteral("Press Shortcut"));
    // value(0) gives null for an empty list, so a recorder without actions fails the next check
    // instead of reading past the end.
    QAction* clear = f.recorder->actions().value(0);
    ASSERT_NE(clear, nullptr);
    // Nothing is stored yet, so there is nothing to clear. The button shows in the second capture,
    // once Control+F is stored.
    EXPECT_FALSE(clear->isVisible());
    f.press(Qt::Key_F, kXKeyF, kXControl);
    EXPECT_EQ(f.recorder->placeholderText(), QStringLiteral("Record Shortcut"));
    f.startCapturing();
    EXPECT_TRUE(clear->isVisible());
    clear->trigger();
    EXPECT_TRUE(f.stored().isUndefined());
}

TEST(Recorder, MenuItemCombinationIsRefusedWithItsAlert) {
    RecorderFixture f;
    // An earlier value, to show further down that a refused combination leaves it as it was.
    f.shortcuts.setShortcut(kShowCursorShortcutName, {3, 6400});
    f.startCapturing();
    f.press(Qt::Key_Comma, kXComma, kXControl);
    QMessageBox* alert = f.recorder->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains(QStringLiteral("\u201cSettings\u2026\u201d")))
        << alert->text().toStdString();
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->parentWidget(), &f.window);
    // Only OK: a combination of our own menu cannot be forced, unlike one held by another program.
    EXPECT_EQ(alert->buttons().size(), 1);
    // The alert interrupts capturing but does not end it, so the shortcuts stay paused behind it.
    EXPECT_TRUE(f.shortcuts.isPaused());
    f.alertButton("OK")->click();
    EXPECT_EQ(f.recorder->alert(), nullptr);
    EXPECT_EQ(ShortcutValue::fromStored(f.stored()), (ShortcutValue{3, 6400}));
    EXPECT_TRUE(f.recorder->isCapturing());
}

TEST(Recorder, CombinationHeldElsewhereWarnsAndCanBeForced) {
    for (const bool force : {false, true}) {
        RecorderFixture f;
        f.heldElsewhere = {*keyCombinationFor({3, 4096})};
        f.startCapturing();
        f.press(Qt::Key_F, kXKeyF, kXControl);
        ASSERT_NE(f.recorder->alert(), nullptr);
        EXPECT_FALSE(f.recorder->alert()->informativeText().isEmpty());
        // Nothing is saved while the question is open; the button decides.
        EXPECT_TRUE(f.stored().isUndefined());
        QPushButton* button = f.alertButton(force ? "Use It Anyway" : "OK");
        // alertButton() compares the exact label and gives null when none matches, so a changed
        // text fails here and not in the click.
        ASSERT_NE(button, nullptr);
        button->click();
        if (force) {
            EXPECT_EQ(ShortcutValue::fromStored(f.stored()), (ShortcutValue{3, 4096}));
            EXPECT_FALSE(f.recorder->isCapturing());
        } else {
            EXPECT_TRUE(f.stored().isUndefined());
            EXPECT_TRUE(f.recorder->isCapturing());
        }
    }
}

TEST(Recorder, OurOwnGrabIsNoConflict) {
    RecorderFixture f;
    f.shortcuts.setShortcut(kShowCursorShortcutName, {3, 6400});
    // Not paused: the grab is ours, and the probe must not count it.
    EXPECT_FALSE(f.shortcuts.isTakenElsewhere({3, 6400}));
    // Key code 5 is not our own, so this refusal is a real conflict. The list takes effect at
    // once, as each new registrar copies it.
    f.heldElsewhere = {*keyCombinationFor({5, 6400})};
    EXPECT_TRUE(f.shortcuts.isTakenElsewhere({5, 6400}));
}

TEST(ShortcutText, ModifiersInOrderThenTheKeyAsTheLayoutLabelsIt) {
    test::FakeKeyboardLayout layout;
    // The layout is keyed by X key code, while the values below carry Carbon codes: 0x06 leads to
    // X key 52, which types "y" here and is shown as "Y". Function keys, PgDown and Space have no
    // entry and still get their names. A key with neither falls back to its number, as "Key 0"
    // does.
    layout.characters = {{kXKeyF, "f"}, {52, "y"}, {kXKp5, "5"}, {kXComma, ","}};
    const struct {
        ShortcutValue value;
        const char* text;
    } cases[] = {
        {{3, 6400}, "Ctrl+Alt+Super+F"},
        {{3, 4096 + 2048 + 512 + 256}, "Ctrl+Alt+Shift+Super+F"},
        {{3, 512 + 256}, "Shift+Super+F"},
        {{0x06, 4096}, "Ctrl+Y"},  // the Z position types Y on a German layout
        {{0x60, 0}, "F5"},
        {{0x5A, 4096}, "Ctrl+F20"},
        {{0x57, 4096}, "Ctrl+Num 5"},
        {{0x2B, 4096}, "Ctrl+,"},
        {{0x79, 2048}, "Alt+PgDown"},
        {{0x31, 4096}, "Ctrl+Space"},
        {{0x00, 4096}, "Ctrl+Key 0"},  // the layout types nothing there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcutText(c.value, layout), QString::fromUtf8(c.text)) << c.text;
    }
}

}  // namespace
}  // namespace spotlark

int main(int argc, char** argv) {
    // Widgets need a QApplication, so it is created before the tests run and outlives every
    // fixture. It also takes Qt's own options out of the arguments before GoogleTest reads the
    // rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
