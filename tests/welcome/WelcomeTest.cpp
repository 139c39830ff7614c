/*
 * Tests the welcome introduction at two levels: first the view and its feature icons, built
 * directly without a window, then the window as the controller shows and closes it. The window
 * tests go through the controller's static show() and current(), and read the outcome from an
 * in-memory preferences store. Closing finishes through deferred deletion, so those tests call
 * settle() before they look at the store, the current controller or the list of windows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "MemoryPreferencesStore.h"
#include "welcome/FeatureIcons.h"
#include "welcome/WelcomeView.h"
#include "welcome/WelcomeWindowController.h"

namespace spotlark {
namespace {

using testing::MemoryPreferencesStore;

const QString kFlag = QString::fromLatin1(kHasShownWelcomeKey);

// processEvents() alone does not deliver deferred deletions when no event loop runs, so they are
// sent explicitly. The first pass deletes what is already scheduled, and the second what the
// events in between scheduled.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts by visibility and title, so a window that is closed but not yet deleted is left out. The
// title must match the one the window sets, or the list stays empty.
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
    // Must stop the test on a mismatch: the loop below indexes rows by the features' count and
    // would read past its end.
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
    // findChildren() searches all nested levels, so labels inside the rows are found as well as
    // the view's direct children.
    for (const QLabel* label : view.findChildren<QLabel*>()) texts << label->text();
    for (const char16_t* text :
         {u"Welcome to Spotlark",
          u"Lose your cursor less. It grows the moment you move it, and gets out of the way the "
          u"moment you stop.",
          // Spotlark's setting is "Start Spotlark at Login", and it lives in a tray.
          u"You can fine-tune everything \u2014 including Start Spotlark at Login and automatic "
          u"updates \u2014 later from Spotlark's icon in the tray."}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf16(text)))
            << QString::fromUtf16(text).toStdString();
    }
    // The rows appear in list order.
    QList<int> positions;
    for (const auto& feature : features) positions << texts.indexOf(feature.title);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // A missing title gives -1, which the sorted check can let through: -1, 4, 6 is in order.
    EXPECT_FALSE(positions.contains(-1));
    EXPECT_EQ(view.getStartedButton()->text(), "Get Started");
    EXPECT_TRUE(view.getStartedButton()->isDefault());
    EXPECT_EQ(view.width(), 440);
}

// Every feature row's icon is drawn in the accent colour, also where the desktop's icon theme
// supplies the shape (a black keyboard, a grey moon); only the first row shows Spotlark's own.
TEST(WelcomeViewTest, FeatureIconsTakeTheAccentColourFromAnyTheme) {
    // A theme made on the spot keeps the result independent of the icon themes installed on the
    // machine.
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    QDir theme(themes.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(theme.mkpath(QStringLiteral("apps")));
    QFile index(theme.filePath(QStringLiteral("index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=plain\nDirectories=apps\n\n[apps]\nSize=32\nType=Fixed\n");
    // Closing flushes the description to disk before Qt reads the theme.
    index.close();
    for (const char* name : {"input-keyboard", "weather-clear-night"}) {
        QPixmap shape(32, 32);
        shape.fill(Qt::transparent);
        QPainter painter(&shape);
        // The grey is far from the accent: red alone is 32 against 208, a difference of 176, so a
        // shape shown in its own colour fails the check below.
        painter.fillRect(4, 8, 24, 16, QColor(0x20, 0x20, 0x20));
        painter.end();
        ASSERT_TRUE(shape.save(theme.filePath(QStringLiteral("apps/%1.png").arg(name))));
    }
    // The theme settings belong to the whole process; these values undo the change after the loop.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("plain"));
    // Without this, a theme Qt failed to find would leave only drawn icons to check, and the
    // themed case would pass untested.
    ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("input-keyboard")));

    QPalette palette;
    const QColor accent(0xd0, 0x30, 0x60);
    palette.setColor(QPalette::Highlight, accent);
    for (const auto& feature : WelcomeView::builtInFeatures()) {
        if (feature.symbol == QLatin1String("cursorarrow.rays")) continue;
        const QImage image = featureIcon(feature.symbol, palette).pixmap(24, 24).toImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Faint pixels lose colour precision when stored premultiplied. From alpha 128 up,
                // one step of a stored channel is at most about 2 in the real colour, within the
                // tolerance of 3 below.
                if (pixel.alpha() < 128) continue;
                ++coloured;
                // Edges blend with transparency; their colour is still the accent's.
                const int off = std::max({std::abs(pixel.red() - accent.red()),
                                          std::abs(pixel.green() - accent.green()),
                                          std::abs(pixel.blue() - accent.blue())});
                if (off > 3) {
                    ADD_FAILURE() << feature.symbol.toStdString() << " has "
                                  << qPrintable(pixel.name()) << " at " << x << "," << y;
                    // Leaves only the current line of pixels, so a wrong icon reports at most one
                    // failure for each line.
                    break;
                }
            }
        }
        // An empty or nearly transparent image would have passed the colour check with hardly a
        // pixel compared.
        EXPECT_GT(coloured, 20) << feature.symbol.toStdString();
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

class WelcomeWindowTest : public ::testing::Test {
protected:
    // The body runs before the store member is destroyed, so a window the test left open still has
    // its store when closing writes the flag.
    ~WelcomeWindowTest() override {
        if (WelcomeWindowController::current())
            WelcomeWindowController::current()->window()->close();
        settle();
    }
    MemoryPreferencesStore store;
};

TEST_F(WelcomeWindowTest, OneFloatingFixedWindowAtMost) {
    WelcomeWindowController::show(store);
    WelcomeWindowController* first = WelcomeWindowController::current();
    ASSERT_NE(first, nullptr);
    WelcomeWindowController::show(store);
    EXPECT_EQ(WelcomeWindowController::current(), first);
    // The same controller could still have opened a second window, so the windows are counted too.
    EXPECT_EQ(welcomeWindows().size(), 1);

    QWidget& window = *first->window();
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal limits make the size fixed.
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
        // A new store for each pass, so a flag written by the previous way of closing cannot
        // satisfy this one.
        MemoryPreferencesStore fresh;
        WelcomeWindowController::show(fresh);
        QWidget* window = WelcomeWindowController::current()->window();
        // The key press below goes to the focus widget, which exists only once the window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        switch (how) {
            case Close::returnKey:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case Close::getStarted:
                window->findChild<QPushButton*>()->click();
                break;
            case Close::titleBar:
                window->close();
                break;
        }
        settle();
        // A key never written yields a value unequal to true. The number printed on failure is the
        // way of closing: 0 for Return, 1 for the button, 2 for the title bar.
        EXPECT_EQ(fresh.values.value(kFlag), QJsonValue(true)) << int(how);
        EXPECT_EQ(WelcomeWindowController::current(), nullptr) << int(how);
        EXPECT_TRUE(welcomeWindows().isEmpty()) << int(how);
    }
}

TEST_F(WelcomeWindowTest, ShowsAgainAfterCloseWithAFreshWindow) {
    WelcomeWindowController::show(store);
    // QPointer turns null when the controller is destroyed, which proves the deletion. Comparing
    // addresses would not, as a new controller may reuse the old one's.
    QPointer<WelcomeWindowController> first = WelcomeWindowController::current();
    first->window()->close();
    settle();
    EXPECT_TRUE(first.isNull());
    WelcomeWindowController::show(store);
    ASSERT_NE(WelcomeWindowController::current(), nullptr);
    EXPECT_EQ(welcomeWindows().size(), 1);
    WelcomeWindowController::current()->window()->close();
    settle();
    EXPECT_EQ(store.values.value(kFlag), QJsonValue(true));
}

// Quitting closes every window before the end; that close must not count as seen, or a user
// who quits during the first start would never see the introduction again.
TEST_F(WelcomeWindowTest, QuittingWithTheWindowOpenLeavesTheFlagUnset) {
    WelcomeWindowController::show(store);
    QWidget* window = WelcomeWindowController::current()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QEvent quit(QEvent::Quit);
    // Delivered synchronously and with no event loop running, so the windows are closed while the
    // test itself goes on to the check.
    QCoreApplication::sendEvent(qApp, &quit);
    settle();
    // Checks for the key itself, so even a stored false would fail.
    EXPECT_FALSE(store.values.contains(kFlag));
}

}  // namespace
}  // namespace spotlark
