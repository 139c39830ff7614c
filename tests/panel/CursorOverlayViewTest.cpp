/*
 * Drives the panel's view through real widget input and checks both directions of its link to the
 * engine. Clicks and slider moves must reach the engine and, where the tests look, the preferences
 * store; changes made directly on the engine must show in the widgets without being written back.
 * Each test gets its own PanelFixture, so engine, store and view start from defaults. Time is
 * virtual: the overlay's hiding is reached by letting the fixture rest, not by waiting.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>

#include "PanelFixture.h"
#include "panel/InfoButton.h"
#include "panel/StylePicker.h"

namespace spotlark::testing {
namespace {

// Searches the whole widget tree, not just direct children, so labels inside the group box and
// headings are found too.
QStringList labelTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// Titles come in the order in which Qt walks the picker's children. The picker test indexes the
// same search result, so this order has to match the style order.
QStringList segmentTitles(const StylePicker& picker) {
    QStringList titles;
    for (const QAbstractButton* segment : picker.findChildren<QAbstractButton*>())
        titles << segment->text();
    return titles;
}

// Asks the style where it would draw the handle, because that depends on the style, the widget's
// size and the current value. The option is filled by hand since QSlider keeps its own initialiser
// protected. The result is in the slider's coordinates, as QTest mouse events expect.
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
    // Has to stay above the reference below, which is bound to the view that this fixture creates.
    PanelFixture panel;
    CursorOverlayView& view = *panel.view;
};

TEST_F(CursorOverlayViewTest, ShowsItsTextsAndTheEngineDefaults) {
    const QStringList texts = labelTexts(view);
    for (const char* text : {"Spotlark", "Cursor Style", "Size", "Movement Threshold",
                             "Reappear Cooldown", "300%", "350px", "15.0s"}) {
        // Prints all the labels on failure, so a changed text can be told from a missing one.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " in " << texts.join('|').toStdString();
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
    // Position in this list stands for the style at the same position in the array below.
    const QList<QAbstractButton*> segments = view.stylePicker()->findChildren<QAbstractButton*>();
    const CursorStyle styles[] = {CursorStyle::enlarge, CursorStyle::ring,
                                  CursorStyle::crosshairRing, CursorStyle::haloRing};
    // Each click after the first picks a different segment from the one before, so a click that
    // did nothing would leave the previous style behind and fail.
    for (int index : {2, 1, 3, 0}) {
        segments[index]->click();
        EXPECT_EQ(panel.engine().style(), styles[index]);
        EXPECT_EQ(panel.engineFixture.store.values.value("cursorOverlay.style").toString(),
                  rawValue(styles[index]));
        EXPECT_TRUE(segments[index]->isChecked());
    }
    // The last click left segment 0 checked, so this shows that the picker follows the engine
    // without being clicked.
    panel.engine().setStyle(CursorStyle::ring);
    EXPECT_TRUE(segments[1]->isChecked());
}

TEST_F(CursorOverlayViewTest, SwitchFlipsTheEngineAndControlsDimWhileDisabled) {
    view.show();
    view.enabledSwitch()->click();
    EXPECT_FALSE(panel.engine().isEnabled());
    // The overlay window has to be gone, not merely hidden.
    EXPECT_FALSE(panel.engine().hasWindow());
    EXPECT_FALSE(view.enabledSwitch()->isChecked());
    // Only the group is checked here; the loop below then confirms that its state reaches the
    // single controls, as Qt disables the descendants of a disabled widget.
    EXPECT_FALSE(view.controls()->isEnabled());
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
    EXPECT_FALSE(view.enabledSwitch()->isChecked());
    EXPECT_FALSE(view.controls()->isEnabled());
}

// Disabling from outside (a parent) is kept when the engine is enabled.
TEST_F(CursorOverlayViewTest, OutsideDisablingIsNeverLifted) {
    // Disables the view itself. Qt reports a child as enabled only if its ancestors are too, so
    // the engine's return must not bring the controls back.
    view.setEnabled(false);
    panel.engine().disable();
    panel.engine().enable();
    EXPECT_FALSE(view.controls()->isEnabled());
}

TEST_F(CursorOverlayViewTest, SlidersWriteTheirStepsAndShowTheValues) {
    struct Case {
        QSlider* slider;
        int position;
        // A pointer to the engine's getter, so one loop can check three different settings.
        double (CursorOverlayController::*read)() const;
        double expected;
        QLabel* value;
        QString text;
    };
    // Threshold positions give 50 + 100 x position, so 7 is 750; cooldown positions give 5 x
    // position, so 12 is 60; size positions give 1 + position / 100, so 13 is 1.13. Order matters:
    // the last threshold case leaves 150, which is read from the store at the end.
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
        // QSlider signals only a real change, so a case that repeated the slider's current
        // position would write nothing. No case here does.
        c.slider->setValue(c.position);
        // Compares with a few units of rounding tolerance, which a value such as 1.13 needs.
        EXPECT_DOUBLE_EQ((panel.engine().*c.read)(), c.expected) << c.text.toStdString();
        EXPECT_EQ(c.value->text(), c.text);
    }
    // A step the slider cannot take does not exist: the threshold slider has eight positions,
    // the cooldown slider thirteen.
    EXPECT_EQ(view.movementThresholdSlider()->maximum() - view.movementThresholdSlider()->minimum(), 7);
    EXPECT_EQ(view.cooldownSlider()->maximum() - view.cooldownSlider()->minimum(), 12);
    EXPECT_EQ(panel.engineFixture.store.values.value("cursorOverlay.movementThreshold").toDouble(),
              150);
}

TEST_F(CursorOverlayViewTest, EngineValuesRedrawTheTexts) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Lies between two steps of the slider: the text has to show the engine's exact value, not the
    // step the handle rests on.
    panel.engine().setCooldownDuration(2.5);
    EXPECT_EQ(view.cooldownValue()->text(), "2.5s");
    panel.engine().setMovementThreshold(360);
    EXPECT_EQ(view.movementThresholdValue()->text(), "360px");
    // (360 - 50) / 100 is 3.1, so the handle goes to position 3, which by itself would mean 350.
    EXPECT_EQ(view.movementThresholdSlider()->value(), 3);
    // Showing a value does not write it back.
    EXPECT_EQ(panel.engine().movementThreshold(), 360);
    // A value that is not a number has no percentage; the label shows a dash instead.
    panel.engine().setScale(kNaN);
    EXPECT_EQ(view.sizeValue()->text(), QString::fromUtf16(u"\u2014"));
    panel.engine().setMovementThreshold(std::numeric_limits<double>::infinity());
    EXPECT_EQ(view.movementThresholdValue()->text(), QString::fromUtf16(u"\u2014"));
    // The slider can only stand at one of its ends for infinity, yet the engine has to keep the
    // value it was given.
    EXPECT_TRUE(std::isinf(panel.engine().movementThreshold()));
}

TEST_F(CursorOverlayViewTest, SizeDragHoldsThePreviewUntilReleased) {
    view.show();
    QSlider& slider = *view.sizeSlider();
    // Taken after show(), when the slider has its laid-out size. The press must hit the handle, as
    // one on the groove need not start a drag.
    const QPoint handle = handleCentre(slider);
    ASSERT_FALSE(panel.engine().forcedVisibleUntil().has_value());

    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    ASSERT_TRUE(slider.isSliderDown());
    // While the handle is held the preview has no end time that could run out.
    EXPECT_EQ(panel.engine().forcedVisibleUntil(), kDistantFuture);
    panel.engineFixture.rest(1.0);  // the pointer does not move
    ASSERT_NE(panel.engineFixture.window(), nullptr);
    EXPECT_TRUE(panel.engineFixture.window()->isVisible());
    EXPECT_FALSE(panel.engine().isShrinkingOut());

    // Dragging right from the default of 300% has to raise the scale at once, and the next check
    // wants it stored during the drag, not only on release.
    QTest::mouseMove(&slider, handle + QPoint(40, 0));
    EXPECT_GT(panel.engine().scale(), 3.0);
    EXPECT_EQ(panel.engineFixture.store.values.value("cursorOverlay.scale").toDouble(),
              panel.engine().scale());
    panel.engineFixture.rest(1.0);
    EXPECT_TRUE(panel.engineFixture.window()->isVisible());

    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle + QPoint(40, 0));
    // Releasing lifts the hold and starts the shrinking immediately; the window itself is hidden
    // only after the animation has had its virtual time.
    EXPECT_FALSE(panel.engine().forcedVisibleUntil().has_value());
    EXPECT_TRUE(panel.engine().isShrinkingOut());
    panel.engineFixture.rest(1.0);
    EXPECT_FALSE(panel.engineFixture.window()->isVisible());
}

// The counterpart of the size drag: pressing these handles must not force the overlay into view.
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
        // Labels and containers are skipped; only widgets that can be operated need a name.
        const bool interactive = qobject_cast<QAbstractButton*>(control) ||
                                 qobject_cast<QAbstractSlider*>(control);
        if (!interactive) continue;
        // A button without an explicit name may be announced by its text. A slider has no text, so
        // it yields an empty string and fails unless a name was set.
        const QString name = control->accessibleName().isEmpty()
                                 ? qobject_cast<QAbstractButton*>(control)
                                       ? qobject_cast<QAbstractButton*>(control)->text()
                                       : QString()
                                 : control->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << control->metaObject()->className();
    }
}

}  // namespace
}  // namespace spotlark::testing
