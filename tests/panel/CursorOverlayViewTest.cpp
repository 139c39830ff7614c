/*
 * Tests of the settings view and its popup panel, run in both directions: a click, drag or
 * accessible call on a widget must reach the engine and its store, and a change made on the engine
 * must show in the widgets. Most tests share a fixture whose view is bound to a single engine; the
 * preview and theme tests build their own panels, because they close windows or need the panel
 * created at a certain moment. Time passes for the engine only when the engine fixture rests,
 * while menus, window exposure and palette changes need the real Qt event loop.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <limits>

#include "PanelFixture.h"
#include "panel/InfoButton.h"
#include "panel/PanelWindow.h"
#include "panel/StylePicker.h"

namespace spotlark::testing {
namespace {

// The search goes through all levels of children, so a text is found wherever the layout puts its
// label. Button texts and group titles are not labels and have to be checked separately.
QStringList labelTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// The titles come in the order of the child list, so comparing whole lists checks the order of the
// segments as well as their names.
QStringList segmentTitles(const StylePicker& picker) {
    QStringList titles;
    for (const QAbstractButton* segment : picker.findChildren<QAbstractButton*>())
        titles << segment->text();
    return titles;
}

// Asks the style where the handle is now, in the slider's own coordinates. A press has to land on
// the handle to start a drag, and its place varies with style, size and value, so take the point
// afresh after any of them changes. The option is filled by hand because QSlider's own method for
// that is protected.
QPoint handleCentre(QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    return slider.style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
        .center();
}

class CursorOverlayViewTest : public ::testing::Test {
protected:
    // Must stay declared before the view: members are initialised in this order, and the reference
    // below is taken from this one.
    PanelFixture panel;
    CursorOverlayView& view = *panel.view;
};

TEST_F(CursorOverlayViewTest, ShowsItsTextsAndTheEngineDefaults) {
    const QStringList texts = labelTexts(view);
    for (const char* text : {"Spotlark", "Cursor Style", "Size", "Movement Threshold",
                             "Reappear Cooldown", "300%", "350px", "15.0s"}) {
        // The joined list goes into the failure message, so a missing text can be compared with
        // what the labels really say.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
            << text << " in " << texts.join('|').toStdString();
    }
    EXPECT_EQ(view.enabledSwitch()->text(), "Enabled");
    EXPECT_TRUE(view.enabledSwitch()->isChecked());
    EXPECT_EQ(view.controls()->title(), "Controls");
    EXPECT_EQ(view.movementThresholdInfo()->text(),
              "How far the mouse has to move, in points, before the big cursor appears. Raise "
              "this if small trackpad jitter is triggering it unintentionally.");
    EXPECT_EQ(view.cooldownInfo()->text(),
              "How long the mouse must stay still after the big cursor hides before movement is "
              "allowed to bring it back. Prevents it from popping right back up.");
    // Exactly the two help buttons, in the threshold and cooldown headings.
    EXPECT_EQ(view.findChildren<InfoButton*>().size(), 2);
}

TEST_F(CursorOverlayViewTest, PickerSegmentsFollowTheStyleOrderAndSetTheStyle) {
    ASSERT_EQ(segmentTitles(*view.stylePicker()),
              QStringList({"Enlarge", "Ring", "Crosshair", "Halo"}));
    const QList<QAbstractButton*> segments = view.stylePicker()->findChildren<QAbstractButton*>();
    const CursorStyle styles[] = {CursorStyle::enlarge, CursorStyle::ring,
                                  CursorStyle::crosshairRing, CursorStyle::haloRing};
    // Each click picks another segment than the click before. Index 0 comes last, so that going
    // back to the first style is a real change from index 3.
    for (int index : {2, 1, 3, 0}) {
        segments[index]->click();
        EXPECT_EQ(panel.engine().style(), styles[index]);
        // The store holds the style's raw string value, and it is there as soon as the click
        // returns.
        EXPECT_EQ(panel.engineFixture.store.values.value("cursorOverlay.style").toString(),
                  rawValue(styles[index]));
        EXPECT_TRUE(segments[index]->isChecked());
    }
    // Now the other way round: the loop ended on segment 0, so segment 1 is checked only if the
    // picker follows the engine.
    panel.engine().setStyle(CursorStyle::ring);
    EXPECT_TRUE(segments[1]->isChecked());
}

TEST_F(CursorOverlayViewTest, SwitchFlipsTheEngineAndControlsDimWhileDisabled) {
    view.show();
    view.enabledSwitch()->click();
    EXPECT_FALSE(panel.engine().isEnabled());
    // Disabling does more than hide the overlay: the engine gives up its window altogether.
    EXPECT_FALSE(panel.engine().hasWindow());
    EXPECT_FALSE(view.enabledSwitch()->isChecked());
    EXPECT_FALSE(view.controls()->isEnabled());
    // Qt passes the disabling of a parent on to the widgets inside it, and isEnabled() tells the
    // effective state of each one.
    for (QWidget* control : std::initializer_list<QWidget*>{
             view.sizeSlider(), view.movementThresholdSlider(), view.cooldownSlider(),
             view.stylePicker(), view.cooldownInfo()})
        EXPECT_FALSE(control->isEnabled());
    // The switch and the menu stay usable.
    EXPECT_TRUE(view.enabledSwitch()->isEnabled());
    EXPECT_TRUE(view.menuButton()->isEnabled());

    view.enabledSwitch()->click();
    EXPECT_TRUE(panel.engine().isEnabled());
    EXPECT_TRUE(view.enabledSwitch()->isChecked());
    EXPECT_TRUE(view.controls()->isEnabled());

    // A change made elsewhere shows too.
    panel.engine().disable();
    // No click happened here, so the switch can only have learnt this from the engine.
    EXPECT_FALSE(view.enabledSwitch()->isChecked());
    EXPECT_FALSE(view.controls()->isEnabled());
}

// Disabling from outside (a parent) is kept when the engine is enabled.
TEST_F(CursorOverlayViewTest, OutsideDisablingIsNeverLifted) {
    // Qt does not enable a child while its parent is disabled, so the view may enable its controls
    // along with the engine and they still stay off under a disabled parent.
    view.setEnabled(false);
    panel.engine().disable();
    panel.engine().enable();
    EXPECT_FALSE(view.controls()->isEnabled());
}

TEST_F(CursorOverlayViewTest, SlidersWriteTheirStepsAndShowTheValues) {
    struct Case {
        QSlider* slider;
        int position;
        double (CursorOverlayController::*read)() const;
        double expected;
        QLabel* value;
        QString text;
    };
    // The threshold is 50 + 100 * position, so 7 gives 750; the cooldown is 5 * position, so 12
    // gives 60; the scale is 1 + position / 100, so 13 gives 1.13. The last threshold row leaves
    // 150, which the store check at the end of the test relies on.
    const Case cases[] = {
        {view.movementThresholdSlider(), 0, &CursorOverlayController::movementThreshold, 50,
         view.movementThresholdValue(), "50px"},
        {view.movementThresholdSlider(), 7, &CursorOverlayController::movementThreshold, 750,
         view.movementThresholdValue(), "750px"},
        {view.movementThresholdSlider(), 1, &CursorOverlayController::movementThreshold, 150,
         view.movementThresholdValue(), "150px"},
        {view.cooldownSlider(), 0, &CursorOverlayController::cooldownDuration, 0,
         view.cooldownValue(), "0.0s"},
        {view.cooldownSlider(), 12, &CursorOverlayController::cooldownDuration, 60,
         view.cooldownValue(), "60.0s"},
        {view.cooldownSlider(), 5, &CursorOverlayController::cooldownDuration, 25,
         view.cooldownValue(), "25.0s"},
        {view.sizeSlider(), 400, &CursorOverlayController::scale, 5.0, view.sizeValue(), "500%"},
        {view.sizeSlider(), 13, &CursorOverlayController::scale, 1.13, view.sizeValue(), "113%"},
    };
    for (const Case& c : cases) {
        // QSlider reports a value only when it changes, so a row that repeated its slider's
        // current position would not exercise the write to the engine.
        c.slider->setValue(c.position);
        EXPECT_DOUBLE_EQ((panel.engine().*c.read)(), c.expected) << c.text.toStdString();
        EXPECT_EQ(c.value->text(), c.text);
    }
    // A step the slider cannot take does not exist: the threshold slider has eight positions,
    // the cooldown slider thirteen.
    EXPECT_EQ(view.movementThresholdSlider()->maximum() - view.movementThresholdSlider()->minimum(),
              7);
    // Twelve steps of 5 s span 0 to 60 s.
    EXPECT_EQ(view.cooldownSlider()->maximum() - view.cooldownSlider()->minimum(), 12);
    // Left by the last threshold row, position 1: 50 + 100 * 1.
    EXPECT_EQ(panel.engineFixture.store.values.value("cursorOverlay.movementThreshold").toDouble(),
              150);
}

TEST_F(CursorOverlayViewTest, EngineValuesRedrawTheTexts) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    panel.engine().setCooldownDuration(2.5);
    EXPECT_EQ(view.cooldownValue()->text(), "2.5s");
    // 360 falls between two steps: (360 - 50) / 100 is 3.1. The slider stands at 3, which by
    // itself means 350, so the text has to come from the engine's value and not from the slider.
    panel.engine().setMovementThreshold(360);
    EXPECT_EQ(view.movementThresholdValue()->text(), "360px");
    EXPECT_EQ(view.movementThresholdSlider()->value(), 3);
    // Showing a value does not write it back.
    EXPECT_EQ(panel.engine().movementThreshold(), 360);
    // NaN and infinity cannot be written as a percentage or a distance, so a dash takes the place
    // of number and unit.
    panel.engine().setScale(kNaN);
    EXPECT_EQ(view.sizeValue()->text(), QString::fromUtf16(u"\u2014"));
    panel.engine().setMovementThreshold(std::numeric_limits<double>::infinity());
    EXPECT_EQ(view.movementThresholdValue()->text(), QString::fromUtf16(u"\u2014"));
    // The engine keeps the infinity; showing it must not replace it with a finite slider step.
    EXPECT_TRUE(std::isinf(panel.engine().movementThreshold()));
}

TEST_F(CursorOverlayViewTest, SizeDragHoldsThePreviewUntilReleased) {
    view.show();
    QSlider& slider = *view.sizeSlider();
    const QPoint handle = handleCentre(slider);
    ASSERT_FALSE(panel.engine().forcedVisibleUntil().has_value());

    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    ASSERT_TRUE(slider.isSliderDown());
    // The distant future stands for a hold with no deadline: only letting go of the slider ends
    // it.
    EXPECT_EQ(panel.engine().forcedVisibleUntil(), kDistantFuture);
    panel.engineFixture.rest(1.0);  // the pointer does not move
    ASSERT_NE(panel.engineFixture.window(), nullptr);
    EXPECT_TRUE(panel.engineFixture.window()->isVisible());
    EXPECT_FALSE(panel.engine().isShrinkingOut());

    QTest::mouseMove(&slider, handle + QPoint(40, 0));
    // How many steps 40 pixels make depends on the slider's width and style, so the test asks only
    // for more than the default of 3.0.
    EXPECT_GT(panel.engine().scale(), 3.0);
    // Still mid-drag: the scale is stored as the handle moves, not at the release.
    EXPECT_EQ(panel.engineFixture.store.values.value("cursorOverlay.scale").toDouble(),
              panel.engine().scale());
    panel.engineFixture.rest(1.0);
    EXPECT_TRUE(panel.engineFixture.window()->isVisible());

    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle + QPoint(40, 0));
    EXPECT_FALSE(panel.engine().forcedVisibleUntil().has_value());
    // The pointer has been still throughout, so the overlay begins to leave at the release itself;
    // the rest that follows gives the shrinking time to finish.
    EXPECT_TRUE(panel.engine().isShrinkingOut());
    panel.engineFixture.rest(1.0);
    EXPECT_FALSE(panel.engineFixture.window()->isVisible());
}

// However the Size slider stops being held, the overlay is let go: a hold that outlived the
// slider would keep the overlay at the pointer, and the real cursor hidden, indefinitely.
TEST(SizePreviewTest, EndsWheneverTheSliderStopsBeingHeld) {
    struct Case {
        const char* what;
        // Takes both the window and the fixture, since some holds end through a widget and one
        // ends through the engine.
        std::function<void(PanelWindow&, PanelFixture&)> stop;
    };
    const Case cases[] = {
        {"release",
         [](PanelWindow& window, PanelFixture&) {
             QSlider& slider = *window.view().sizeSlider();
             QTest::mouseRelease(&slider, Qt::LeftButton, {}, handleCentre(slider));
         }},
        {"Escape closes the panel",
         [](PanelWindow& window, PanelFixture&) {
             // The key goes to the slider, as it would for a user in mid-drag, and not straight to
             // the window.
             QTest::keyClick(window.view().sizeSlider(), Qt::Key_Escape);
         }},
        {"the panel closes", [](PanelWindow& window, PanelFixture&) { window.close(); }},
        {"the slider is hidden",
         [](PanelWindow& window, PanelFixture&) { window.view().sizeSlider()->hide(); }},
        {"Spotlark is switched off",
         [](PanelWindow&, PanelFixture& panel) { panel.engine().disable(); }},
        {"the slider is disabled",
         [](PanelWindow& window, PanelFixture&) { window.view().controls()->setEnabled(false); }},
        {"the slider loses the keyboard",
         [](PanelWindow& window, PanelFixture&) { window.view().enabledSwitch()->setFocus(); }},
    };
    for (const Case& c : cases) {
        // A new panel for each case, because a case may leave its widgets hidden, disabled or
        // closed. The window is declared after the fixture and so is destroyed first, while the
        // engine it was given still exists.
        PanelFixture panel;
        PanelWindow window(PanelWindow::Kind::popup, panel.engine(), panel.announcements,
                           panel.menu);
        window.openBeside(QRect(600, 0, 24, 24));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.what;
        QSlider& slider = *window.view().sizeSlider();
        QTest::mousePress(&slider, Qt::LeftButton, {}, handleCentre(slider));
        ASSERT_TRUE(slider.isSliderDown()) << c.what;
        // The Escape and lost-keyboard cases mean something only if the press has given the slider
        // the focus.
        ASSERT_EQ(QApplication::focusWidget(), &slider) << c.what;
        ASSERT_EQ(panel.engine().forcedVisibleUntil(), kDistantFuture) << c.what;

        c.stop(window, panel);
        EXPECT_FALSE(panel.engine().forcedVisibleUntil().has_value()) << c.what;
        // The slider's own pressed state has to end together with the engine's hold, or the two
        // would disagree about whether a drag is going on.
        EXPECT_FALSE(slider.isSliderDown()) << c.what;
        panel.engineFixture.rest(1.0);
        const auto* overlay = panel.engineFixture.window();
        // Switching off removes the window, so a null overlay counts as gone just like a hidden
        // one.
        EXPECT_TRUE(overlay == nullptr || !overlay->isVisible()) << c.what;
        window.close();
    }
}

TEST_F(CursorOverlayViewTest, OtherSlidersHoldNothing) {
    view.show();
    for (QSlider* slider : {view.movementThresholdSlider(), view.cooldownSlider()}) {
        QTest::mousePress(slider, Qt::LeftButton, {}, handleCentre(*slider));
        EXPECT_FALSE(panel.engine().forcedVisibleUntil().has_value());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, handleCentre(*slider));
    }
}

TEST_F(CursorOverlayViewTest, EveryControlHasAnAccessibleName) {
    for (QWidget* control : view.findChildren<QWidget*>()) {
        // Controls are picked by type rather than from a list, so a button or slider added later
        // is covered without touching this test.
        const bool interactive =
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control);
        if (!interactive) continue;
        // A button's text can serve as its name. A slider has no text to fall back on, so it needs
        // a name set explicitly.
        const QString name = control->accessibleName().isEmpty()
                                 ? qobject_cast<QAbstractButton*>(control)
                                       ? qobject_cast<QAbstractButton*>(control)->text()
                                       : QString()
                                 : control->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << control->metaObject()->className();
    }
}

// A screen reader hears the value the panel shows, with its unit, and sets values the same
// way; positions (0 to 7 for the threshold) mean nothing to a listener.
TEST_F(CursorOverlayViewTest, SlidersSpeakTheValuesThePanelShows) {
    // The range, step and new value are in the unit shown to the user; only the stored value is in
    // the engine's. They differ for the size, where 425 % is stored as 4.25.
    struct Case {
        SettingSlider* slider;
        double shown;
        const char* spoken;
        double minimum, maximum, step;
        double newValue;
        double (CursorOverlayController::*read)() const;
        double stored;
    };
    const Case cases[] = {
        {view.sizeSlider(), 300, "300 %", 100, 500, 1, 425, &CursorOverlayController::scale, 4.25},
        {view.movementThresholdSlider(), 350, "350 px", 50, 750, 100, 750,
         &CursorOverlayController::movementThreshold, 750},
        {view.cooldownSlider(), 15, "15.0 s", 0, 60, 5, 25,
         &CursorOverlayController::cooldownDuration, 25},
    };
    for (const Case& c : cases) {
        // Qt owns and caches this interface, so the test must not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.slider);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Slider);
        QAccessibleValueInterface* value = accessible->valueInterface();
        ASSERT_NE(value, nullptr) << c.spoken;
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.shown) << c.spoken;
        EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), c.minimum) << c.spoken;
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), c.maximum) << c.spoken;
        EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), c.step) << c.spoken;
        EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8(c.spoken));
        // Takes the shown unit, not a position: 425 % is position 325 on the size slider, and 25 s
        // is position 5 on the cooldown slider.
        value->setCurrentValue(c.newValue);
        EXPECT_DOUBLE_EQ((panel.engine().*c.read)(), c.stored) << c.spoken;
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.newValue) << c.spoken;
    }
}

// The menu button opens its menu through its accessible action, as switch and voice-control
// users open it, without holding up the caller while the menu is open.
TEST_F(CursorOverlayViewTest, TheMenuButtonOpensThroughItsAccessibleAction) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.menuButton());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Menu");
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    for (const QString& action : {QAccessibleActionInterface::showMenuAction(),
                                  QAccessibleActionInterface::pressAction()}) {
        ASSERT_TRUE(actions->actionNames().contains(action)) << action.toStdString();
        actions->doAction(action);
        EXPECT_FALSE(view.menu()->isVisible()) << "opened inside the caller's call";
        bool opened = false;
        // The look at the menu comes from the event loop, because a menu run with a nested loop
        // would return only once closed. Closing it here ends such a loop and lets the next action
        // start with the menu shut.
        QTimer::singleShot(0, [&] {
            opened = view.menu()->isVisible();
            view.menu()->close();
        });
        // Runs the event loop so that the timer fires while the flag it captured by reference is
        // still in scope.
        QTest::qWait(50);
        EXPECT_TRUE(opened) << action.toStdString();
    }
}

// A change of the desktop's colours while Spotlark runs reaches the drawn menu icon and the
// dimmed value texts, which are painted in colours of their own.
TEST(PanelThemeTest, MenuIconAndValueTextsFollowAThemeChange) {
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    // With no search path and an unknown theme name, no icon theme should supply the menu icon,
    // which leaves the drawn one. This has to come before the panel is built.
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    const QPalette light = QApplication::palette();
    // Built under the old palette, so the colours checked below can only come from the change.
    PanelFixture panel;
    CursorOverlayView& view = *panel.view;

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xe0, 0xd0));
    dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0xa0, 0xb0));
    QApplication::setPalette(dark);
    QApplication::processEvents();

    for (QLabel* value : {view.sizeValue(), view.movementThresholdValue(), view.cooldownValue()})
        EXPECT_EQ(value->palette().color(QPalette::Active, QPalette::WindowText),
                  QColor(0x90, 0xa0, 0xb0))
            << value->text().toStdString();
    const QImage icon = view.menuButton()->icon().pixmap(24, 24).toImage();
    int lineColoured = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            // Only fully opaque pixels count, as smoothed edges may be partly transparent. Asking
            // for more than ten shows that lines were drawn in the new text colour without fixing
            // their exact shape.
            if (pixel.alpha() == 255 && pixel.rgb() == QColor(0xf0, 0xe0, 0xd0).rgb())
                ++lineColoured;
        }
    }
    EXPECT_GT(lineColoured, 10);

    // The palette and icon theme belong to the whole process, so later tests would inherit them.
    // The checks above are EXPECTs, which do not leave the test early, so a failed one still gets
    // here.
    QApplication::setPalette(light);
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

}  // namespace
}  // namespace spotlark::testing
