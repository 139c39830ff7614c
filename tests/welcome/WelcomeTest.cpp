/*
 * Checks the content of the welcome view and the life of its window. The view is tested directly
 * for texts, order and width, while the window is reached through the controller's static show()
 * and current(), which share one slot across tests. Tests close the window, let the deferred
 * deletions run, and then look at the slot, the visible windows and the in-memory preferences,
 * where closing must have recorded that the welcome was shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "MemoryPreferencesStore.h"
#include "welcome/FeatureIcons.h"
#include "welcome/WelcomeView.h"
#include "welcome/WelcomeWindowController.h"

namespace spotlark {
namespace {

using testing::MemoryPreferencesStore;

const QString kFlag = QString::fromLatin1(kHasShownWelcomeKey);

// Deferred deletions are sent before and after the ordinary events, because handling those events
// can request further deletions. Without the last call a closed controller could still be alive
// when a test looks.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts by visibility and title, so other top-level widgets and windows already hidden do not
// disturb the result.
QList<QWidget*> welcomeWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == "Welcome to Spotlark")
            windows << widget;
    }
    return windows;
}

TEST(WelcomeViewTest, SixFeaturesInOrderWithTheirTexts) {
    struct Row {
        const char* symbol;
        const char16_t* title;
    };
    const Row rows[] = {
        {"cursorarrow.rays", u"Grows the Moment You Move"},
        {"target", u"Enlarge or Ring \u2014 Your Choice"},
        {"eye.slash", u"Shrinks the Moment You Stop"},
        {"slider.horizontal.3", u"Tuned to How You Move"},
        {"moon.zzz.fill", u"Never Lost After Sleep"},
        {"keyboard", u"Flash It On Demand"},
    };
    const auto& features = WelcomeView::builtInFeatures();
    // Must be fatal: the loop below uses one index for both lists and would read past the end of
    // rows if there were more features.
    ASSERT_EQ(features.size(), std::size(rows));
    for (std::size_t index = 0; index < features.size(); ++index) {
        EXPECT_EQ(features[index].symbol, QLatin1String(rows[index].symbol));
        EXPECT_EQ(features[index].title, QString::fromUtf16(rows[index].title));
        // Every row has an icon, from the theme or drawn.
        EXPECT_FALSE(featureIcon(features[index].symbol, QPalette()).isNull()) << index;
    }
    EXPECT_EQ(features[2].body,
              QString::fromUtf16(u"Stop moving and it shrinks away a moment later \u2014 the real "
                                 u"cursor was there underneath the whole time."));

    WelcomeView view(features, [] {});
    QStringList texts;
    // Gathers the text of all labels once. The texts are then searched by content, so the test
    // does not depend on how the labels are nested.
    for (const QLabel* label : view.findChildren<QLabel*>()) texts << label->text();
    for (const char16_t* text :
         {u"Welcome to Spotlark",
          u"Lose your cursor less. It grows the moment you move it, and gets out of the way the "
          u"moment you stop.",
          u"You can fine-tune everything \u2014 including Launch at Login and automatic updates "
          u"\u2014 later from Spotlark's menu bar settings."}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    }
    // The rows appear in list order.
    QList<int> positions;
    // indexOf() gives the place of each title among the labels, in the order of the widget tree
    // and not by screen position. A missing title gives -1, and a list such as -1, 3, 5 would
    // still count as sorted, which is why -1 is ruled out separately.
    for (const auto& feature : features) positions << texts.indexOf(feature.title);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_FALSE(positions.contains(-1));
    EXPECT_EQ(view.getStartedButton()->text(), "Get Started");
    EXPECT_TRUE(view.getStartedButton()->isDefault());
    EXPECT_EQ(view.width(), 440);
}

class WelcomeWindowTest : public ::testing::Test {
protected:
    // The current window lives in a static slot, so one left open would leak into the next test.
    // Closing it here, in the destructor body, happens while store still exists, which matters
    // because closing writes to it.
    ~WelcomeWindowTest() override {
        if (WelcomeWindowController::current()) WelcomeWindowController::current()->window()->close();
        settle();
    }
    MemoryPreferencesStore store;
};

TEST_F(WelcomeWindowTest, OneFloatingFixedWindowAtMost) {
    WelcomeWindowController::show(store);
    WelcomeWindowController* first = WelcomeWindowController::current();
    ASSERT_NE(first, nullptr);
    // A second show() while the window is open must keep the same controller and add no window.
    WelcomeWindowController::show(store);
    EXPECT_EQ(WelcomeWindowController::current(), first);
    EXPECT_EQ(welcomeWindows().size(), 1);

    QWidget& window = *first->window();
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.width(), 440);
    // Tall enough for every row: nothing scrolls or is cut.
    EXPECT_GE(window.height(), window.layout()->totalHeightForWidth(440));
    // Nothing is written while it is open.
    EXPECT_EQ(store.writes, 0);
}

TEST_F(WelcomeWindowTest, EveryCloseWritesTheFlagAndEmptiesTheSlot) {
    enum class Close { returnKey, getStarted, titleBar };
    for (Close how : {Close::returnKey, Close::getStarted, Close::titleBar}) {
        // A new store for each way of closing, so a flag written in an earlier round cannot
        // satisfy the check. It is destroyed at the end of the round, by which time settle() must
        // have removed the controller using it.
        MemoryPreferencesStore fresh;
        WelcomeWindowController::show(fresh);
        QWidget* window = WelcomeWindowController::current()->window();
        // The key press below goes to the focus widget, which may be null until the window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        switch (how) {
            case Close::returnKey:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case Close::getStarted:
                // Takes the first push button found in the window, so this case relies on that
                // being "Get Started".
                window->findChild<QPushButton*>()->click();
                break;
            case Close::titleBar:
                window->close();
                break;
        }
        settle();
        EXPECT_EQ(fresh.values.value(kFlag), QJsonValue(true)) << int(how);
        EXPECT_EQ(WelcomeWindowController::current(), nullptr) << int(how);
        EXPECT_TRUE(welcomeWindows().isEmpty()) << int(how);
    }
}

TEST_F(WelcomeWindowTest, ShowsAgainAfterCloseWithAFreshWindow) {
    WelcomeWindowController::show(store);
    // The QPointer shows that the controller object itself is destroyed after closing, not merely
    // that current() was cleared.
    QPointer<WelcomeWindowController> first = WelcomeWindowController::current();
    first->window()->close();
    settle();
    EXPECT_TRUE(first.isNull());
    // The same store already holds the flag from the first close, yet show() must open a window
    // again: it does not consult the flag itself.
    WelcomeWindowController::show(store);
    ASSERT_NE(WelcomeWindowController::current(), nullptr);
    EXPECT_EQ(welcomeWindows().size(), 1);
    WelcomeWindowController::current()->window()->close();
    settle();
    EXPECT_EQ(store.values.value(kFlag), QJsonValue(true));
}

}  // namespace
}  // namespace spotlark
