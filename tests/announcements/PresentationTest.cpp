/*
 * Shows real banner and window widgets and checks their sizes, visibility and painted pixels. Each
 * test drives the model through the fixture: publish() and clear() start a refresh, answer it from
 * the fake fetcher and let Qt finish its pending work, after which the widgets can be measured.
 * Host stands in for a panel containing a banner, while the window comes from the controller's
 * global current(), which the fixture closes after each test. Panel and window watch the same
 * model, so several tests compare how both react to one change.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "FakeAnnouncementFetcher.h"
#include "FakeSleepTimer.h"
#include "MemoryPreferencesStore.h"
#include "announcements/AnnouncementViewModel.h"
#include "announcements/ui/AnnouncementBannerView.h"
#include "announcements/ui/AnnouncementWindowController.h"

using spotlark::testing::MemoryPreferencesStore;

namespace spotlark {
namespace {

class PresentationTest : public ::testing::Test {
protected:
    // The timer's state is not kept, so no sleep ever ends here and a refresh happens only when a
    // test asks for one.
    PresentationTest()
        : fetcher(std::make_shared<FakeAnnouncementFetcher::State>()),
          model(std::make_unique<FakeAnnouncementFetcher>(fetcher), store, QStringLiteral("1.0"),
                std::make_unique<FakeSleepTimer>(std::make_shared<FakeSleepTimer::State>())) {}

    // The window is reachable globally and would otherwise carry over into the next test. Closing
    // it in the destructor body, before the members are destroyed, means that the model is still
    // alive while the window goes away.
    ~PresentationTest() override {
        if (AnnouncementWindowController::current()) {
            AnnouncementWindowController::current()->window()->close();
        }
        settle();
    }

    // The refresh has to come first, because answer() takes the oldest pending fetch and needs one
    // to be there. The id follows from the severity, so a warning is id-1, and publishing the same
    // severity again changes the message but not the id.
    void publish(Severity severity, const QString& message = QStringLiteral("Hello")) {
        model.refresh();
        fetcher->answer(std::optional<Announcement>(Announcement{
            QStringLiteral("id-%1").arg(int(severity)), message, severity, {}, {}, {}, {}}));
        settle();
    }

    // Answers with a successful fetch that holds no announcement, not with an error.
    void clear() {
        model.refresh();
        fetcher->answer(std::optional<Announcement>());
        settle();
    }

    // Outside a running event loop, processEvents() does not carry out deleteLater() requests, so
    // they are sent explicitly. The second pass takes those that were posted while events were
    // being processed.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are built in this order, so the store and the fetcher state are ready when the
    // model's initialiser uses them, and the model is destroyed first.
    MemoryPreferencesStore store;
    std::shared_ptr<FakeAnnouncementFetcher::State> fetcher;
    AnnouncementViewModel model;
};

// A panel-like host: the banner above another row.
struct Host {
    // A Host is local to a test body, so its banner is gone before the fixture destroys the model.
    explicit Host(AnnouncementViewModel& model) {
        auto* layout = new QVBoxLayout(&panel);
        banner = new AnnouncementBannerView(model, &panel);
        layout->addWidget(banner);
        layout->addWidget(new QLabel(QStringLiteral("Other row"), &panel));
        panel.setFixedWidth(320);
        panel.show();
    }
    QToolButton* closeButton() const { return banner->findChild<QToolButton*>(); }

    QWidget panel;
    // Owned by the panel as its Qt child, so it is not deleted here.
    AnnouncementBannerView* banner;
};

TEST_F(PresentationTest, EmptyBannerTakesNoSpace) {
    Host host(model);
    const int emptyHeight = host.panel.sizeHint().height();
    EXPECT_FALSE(host.banner->isVisible());

    publish(Severity::info);
    EXPECT_TRUE(host.banner->isVisible());
    EXPECT_GT(host.panel.sizeHint().height(), emptyHeight);

    clear();
    EXPECT_FALSE(host.banner->isVisible());
    // Exact equality also catches layout spacing left behind by a hidden banner.
    EXPECT_EQ(host.panel.sizeHint().height(), emptyHeight);
}

QColor over(const QColor& below, const QColor& tint, double opacity) {
    return QColor::fromRgbF(below.redF() * (1 - opacity) + tint.redF() * opacity,
                            below.greenF() * (1 - opacity) + tint.greenF() * opacity,
                            below.blueF() * (1 - opacity) + tint.blueF() * opacity);
}

// Three steps per channel leave room for rounding while painting.
void expectNear(const QColor& actual, const QColor& expected, const char* where) {
    EXPECT_NEAR(actual.red(), expected.red(), 3) << where;
    EXPECT_NEAR(actual.green(), expected.green(), 3) << where;
    EXPECT_NEAR(actual.blue(), expected.blue(), 3) << where;
}

struct SeverityCase {
    Severity severity;
    bool hasCloseButton;
};

// PresentationTest already derives from the test base class, so only the parameter interface is
// added, not a second base through TestWithParam.
class BannerSeverity : public PresentationTest,
                       public ::testing::WithParamInterface<SeverityCase> {};

TEST_P(BannerSeverity, TintFillBorderAndCloseButton) {
    Host host(model);
    publish(GetParam().severity);
    const QColor tint = GetParam().severity == Severity::info
                            ? host.banner->palette().color(QPalette::Highlight)
                        : GetParam().severity == Severity::warning ? QColor(Qt::yellow)
                                                                   : QColor(Qt::red);
    // Widget coordinates are used as pixel coordinates below, which holds at a device pixel ratio
    // of 1.
    const QImage image = host.panel.grab().toImage();
    const QPoint origin = host.banner->mapTo(&host.panel, QPoint(0, 0));
    const QColor background = host.panel.palette().color(QPalette::Window);
    const QColor fill = over(background, tint, 0.15);
    // The middle column stays clear of the rounded corners. On the border row the tint is applied
    // twice, so its total share is 1 - 0.85 * 0.60 = 0.49.
    const int middle = origin.x() + host.banner->width() / 2;
    // Inside the 10-px padding, below the border: only the 15 % fill.
    expectNear(image.pixelColor(middle, origin.y() + 4), fill, "fill");
    // The 1-px border lies on the banner's first row, over the fill.
    expectNear(image.pixelColor(middle, origin.y()), over(fill, tint, 0.40), "border");
    // Rounded corners: the very corner pixel shows the panel background.
    expectNear(image.pixelColor(origin), background, "corner");

    // The button exists for a critical announcement too and is merely hidden, so finding it proves
    // nothing about its visibility.
    ASSERT_NE(host.closeButton(), nullptr);
    EXPECT_EQ(host.closeButton()->isVisible(), GetParam().hasCloseButton);
}

INSTANTIATE_TEST_SUITE_P(Table, BannerSeverity,
                         ::testing::Values(SeverityCase{Severity::info, true},
                                           SeverityCase{Severity::warning, true},
                                           SeverityCase{Severity::critical, false}));

TEST_F(PresentationTest, CloseButtonDismissesInEveryBannerOfTheModel) {
    Host panel(model);
    // The window is opened before anything is published, so its banner has to appear through the
    // model's change.
    AnnouncementWindowController::show(model);
    publish(Severity::warning);
    auto* windowBanner =
        AnnouncementWindowController::current()->window()->findChild<AnnouncementBannerView*>();
    ASSERT_TRUE(windowBanner->isVisible());

    // Only the panel's button is clicked; the window's banner can learn of it through the model
    // alone.
    panel.closeButton()->click();
    settle();

    EXPECT_EQ(store.value(QStringLiteral("spotlark.dismissedAnnouncementID")), QJsonValue("id-1"));
    EXPECT_FALSE(panel.banner->isVisible());
    EXPECT_FALSE(windowBanner->isVisible());
    EXPECT_TRUE(AnnouncementWindowController::current()->window()->isVisible());
}

const QString kLongMessage =
    QStringLiteral("A long notice that cannot fit on one line of a narrow panel, ").repeated(4) +
    QStringLiteral("END");

// One word of 200 characters, as a long address would be. A label that breaks only at spaces
// keeps it on one line and cuts it off at its edge.
const QString kLongWord = QStringLiteral("abcdefghij").repeated(20);
const QString kLongWordMessage =
    QStringLiteral("Update from ") + kLongWord + QStringLiteral(" now");

// The first of equally long words wins, and an empty message gives an empty string.
QString longestWord(const QString& message) {
    QString longest;
    for (const QString& word : message.split(QLatin1Char(' '))) {
        if (word.size() > longest.size()) longest = word;
    }
    return longest;
}

// The label showing the message in full: the text verbatim, given at least the height its
// wrapped lines need at the width it has, and painted down to its last line. The longest word
// alone needs as many lines as its width fills.
void expectWholeMessage(AnnouncementBannerView& banner, const QString& message) {
    const auto labels = banner.findChildren<QLabel*>();
    // Comparing the whole text also rules out an ellipsis or break characters inserted to make it
    // fit.
    const auto found = std::find_if(labels.begin(), labels.end(),
                                    [&](QLabel* label) { return label->text() == message; });
    ASSERT_NE(found, labels.end()) << "message shown verbatim";
    const QLabel& label = **found;
    EXPECT_GE(label.height(), label.heightForWidth(label.width()));

    const QFontMetrics metrics = label.fontMetrics();
    const int wordWidth = metrics.horizontalAdvance(longestWord(message));
    // Division rounded up: a word 1450 px wide in a 300 px label gives (1450 + 299) / 300 = 5
    // lines.
    const int lines = (wordWidth + label.width() - 1) / label.width();
    // The ascent is less than a full line height, so this is a lower bound that does not depend on
    // line spacing.
    EXPECT_GE(label.height(), lines * metrics.ascent())
        << "a word " << wordWidth << " px wide in a label " << label.width() << " px wide";

    // Rendered: some ink lies in the line band where the word's last piece must be.
    const QImage image = banner.grab(label.geometry()).toImage();
    // The bottom right corner of the label is taken as free of text.
    const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
    // Stays -1 when no text is painted, which fails the final check even for a single line, where
    // the bound is 0.
    int lowestInk = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Lightness runs from 0 to 255; a difference above 80 counts as text and passes over
            // faint edge smoothing.
            if (std::abs(pixel.lightness() - background.lightness()) > 80) lowestInk = y;
        }
    }
    // With 5 lines and an ascent of 12 px, something has to be painted at row 48 or below.
    EXPECT_GE(lowestInk, (lines - 1) * metrics.ascent()) << "the last line is painted";
}

TEST_F(PresentationTest, LongMessageWrapsAndGrowsInsteadOfBeingCut) {
    Host host(model);
    publish(Severity::info, QStringLiteral("short"));
    const int oneLine = host.banner->heightForWidth(320);
    publish(Severity::info, kLongMessage);
    EXPECT_GT(host.banner->heightForWidth(320), 2 * oneLine);

    // The panel gets the height its layout asks for at this width, so the check then shows whether
    // the label received its share.
    host.panel.setFixedHeight(host.panel.heightForWidth(320));
    settle();
    expectWholeMessage(*host.banner, kLongMessage);
}

TEST_F(PresentationTest, CriticalWindowGrowsForALongMessage) {
    publish(Severity::critical, QStringLiteral("short"));
    AnnouncementWindowController::show(model);
    QWidget* window = AnnouncementWindowController::current()->window();
    const int shortHeight = window->height();

    // Same severity, so same id: the window has to react to the changed message alone, and to grow
    // without being resized by the test.
    publish(Severity::critical, kLongMessage);
    EXPECT_GT(window->height(), shortHeight);
    EXPECT_EQ(window->width(), 360);
    expectWholeMessage(*window->findChild<AnnouncementBannerView*>(), kLongMessage);
}

TEST_F(PresentationTest, LongWordWrapsInsideTheWordInThePanelAndTheWindow) {
    Host host(model);
    publish(Severity::critical, QStringLiteral("short"));
    AnnouncementWindowController::show(model);
    QWidget* window = AnnouncementWindowController::current()->window();
    const int shortWindowHeight = window->height();
    const int shortBannerHeight = host.banner->heightForWidth(320);

    publish(Severity::critical, kLongWordMessage);
    EXPECT_EQ(window->width(), 360);
    // Breaking only at spaces would give three lines, "Update from", the word and "now", two more
    // than the short message. Growing by more than two line heights therefore needs breaks inside
    // the word.
    EXPECT_GT(window->height(), shortWindowHeight + 2 * QFontMetrics(window->font()).height());
    expectWholeMessage(*window->findChild<AnnouncementBannerView*>(), kLongWordMessage);

    EXPECT_GT(host.banner->heightForWidth(320), shortBannerHeight);
    host.panel.setFixedHeight(host.panel.heightForWidth(320));
    settle();
    // The long word must not push the banner wider than its panel.
    EXPECT_LE(host.banner->width(), 320);
    expectWholeMessage(*host.banner, kLongWordMessage);
}

TEST_F(PresentationTest, CriticalWindowIsReusedWhileOpenAndRebuiltAfterClose) {
    publish(Severity::critical);
    AnnouncementWindowController::show(model);
    AnnouncementWindowController* first = AnnouncementWindowController::current();
    ASSERT_NE(first, nullptr);
    QWidget* window = first->window();
    AnnouncementWindowController::show(model);
    settle();
    EXPECT_EQ(AnnouncementWindowController::current(), first);

    // Counts visible windows by title, which would reveal a second window even if current() still
    // returned the first controller.
    int open = 0;
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        open += topLevel->isVisible() && topLevel->windowTitle() == "Spotlark Announcement";
    }
    EXPECT_EQ(open, 1);
    EXPECT_EQ(window->width(), 360);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The window appears without taking the keyboard focus from whatever the user is doing.
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window->findChild<AnnouncementBannerView*>()->findChild<QToolButton*>()->isVisible(),
              false);

    // A QPointer turns null when its object is deleted, so it can be tested where the plain
    // pointer would dangle. current() has to be null right after close(), while the controller
    // itself may wait for settle() to be deleted.
    QPointer<AnnouncementWindowController> closed(first);
    window->close();
    EXPECT_EQ(AnnouncementWindowController::current(), nullptr);
    settle();
    EXPECT_TRUE(closed.isNull()) << "the closed window's controller is released";

    // Showing again after a close has to build a new window, since the old controller is gone.
    AnnouncementWindowController::show(model);
    ASSERT_NE(AnnouncementWindowController::current(), nullptr);
    EXPECT_TRUE(AnnouncementWindowController::current()->window()->isVisible());
}

TEST_F(PresentationTest, CriticalWindowFollowsTheModel) {
    publish(Severity::critical);
    AnnouncementWindowController::show(model);
    QWidget* window = AnnouncementWindowController::current()->window();
    auto* banner = window->findChild<AnnouncementBannerView*>();
    const int criticalHeight = window->height();

    clear();
    EXPECT_TRUE(window->isVisible()) << "stays open with empty content";
    EXPECT_FALSE(banner->isVisible());
    EXPECT_LT(window->height(), criticalHeight);

    // The window was opened for a critical announcement, yet its close button has to follow the
    // severity now shown.
    publish(Severity::warning, QStringLiteral("Now a warning"));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->findChild<QToolButton*>()->isVisible());
    EXPECT_EQ(window->width(), 360);
}

}  // namespace
}  // namespace spotlark

int main(int argc, char** argv) {
    // Widgets need a QApplication, and it has to exist before the first test creates one.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
