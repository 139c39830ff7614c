// The halo's own animation timer: its lifecycle with a fake timer that the test
// fires by hand, the angle's wrap rule, and the real 1/30 s timer on the event loop.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include <numbers>
#include <vector>

#include "RenderTestSupport.h"
#include "render/CursorHaloRingView.h"

using namespace spotlark;

namespace {

// Fake timers: each one the factory makes is recorded; destroying it marks it stopped. The
// record keeps a copy of the tick, so a test can fire a timer even after it is gone, as a
// timer firing once more after its view was dropped would.
class FakeTimers {
public:
    struct Record {
        Duration period = 0;
        std::function<void()> tick;
        bool running = true;
    };

    RepeatingTimerFactory factory() {
        return [this](Duration period, std::function<void()> tick) {
            auto record = std::make_shared<Record>(Record{period, std::move(tick), true});
            made_.push_back(record);
            return std::unique_ptr<RepeatingTimer>(new Timer(record));
        };
    }

    int made() const { return static_cast<int>(made_.size()); }
    int running() const {
        int count = 0;
        for (const auto& record : made_) count += record->running ? 1 : 0;
        return count;
    }
    const Record& last() const { return *made_.back(); }
    // Fires every running timer once.
    void fireRunning() {
        for (const auto& record : std::vector(made_)) {
            if (record->running) record->tick();
        }
    }
    void fireEvenIfStopped(int index) { std::function<void()>(made_.at(index)->tick)(); }

private:
    class Timer final : public RepeatingTimer {
    public:
        explicit Timer(std::shared_ptr<Record> record) : record_(std::move(record)) {}
        ~Timer() override { record_->running = false; }

    private:
        std::shared_ptr<Record> record_;
    };

    std::vector<std::shared_ptr<Record>> made_;
};

constexpr double kStep = std::numbers::pi / 100;
constexpr double kTwoPi = 2 * std::numbers::pi;

void runEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TEST(HaloAnimation, ConstantsAreTheTexts) {
    EXPECT_EQ(CursorHaloRingView::kAngleStep, kStep);
    EXPECT_EQ(CursorHaloRingView::kFullTurn, kTwoPi);
    EXPECT_EQ(CursorHaloRingView::kAnimationPeriod, 1.0 / 30.0);
}

TEST(HaloAnimation, NoTimerUntilTheViewIsInAWindow) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    EXPECT_EQ(view.rotationAngle(), 0.0);
    EXPECT_EQ(timers.made(), 0);
    EXPECT_FALSE(view.isAnimating());
}

TEST(HaloAnimation, InAWindowItTicksEveryThirtiethOfASecond) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    QSignalSpy redraws(&view, &StyleView::needsDisplay);
    QObject window;
    view.moveToWindow(&window);
    ASSERT_EQ(timers.made(), 1);
    EXPECT_EQ(timers.running(), 1);
    EXPECT_EQ(timers.last().period, 1.0 / 30.0);
    EXPECT_TRUE(view.isAnimating());

    timers.fireRunning();
    EXPECT_EQ(view.rotationAngle(), kStep);
    EXPECT_EQ(redraws.count(), 1);
    timers.fireRunning();
    EXPECT_EQ(view.rotationAngle(), kStep + kStep);
    EXPECT_EQ(redraws.count(), 2);
}

TEST(HaloAnimation, RemovedFromItsWindowStopsAndPutBackStartsAFreshTimer) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    QObject window;
    view.moveToWindow(&window);
    for (int i = 0; i < 5; ++i) timers.fireRunning();
    view.moveToWindow(nullptr);
    EXPECT_EQ(timers.running(), 0);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(view.window(), nullptr);
    const double reached = view.rotationAngle();

    view.moveToWindow(&window);
    EXPECT_EQ(timers.made(), 2);  // a fresh timer, not the old one restarted
    EXPECT_EQ(timers.running(), 1);
    timers.fireRunning();
    // The same view resumes at the angle it had reached.
    EXPECT_DOUBLE_EQ(view.rotationAngle(), reached + kStep);
}

// A hidden overlay window keeps its view; the view stops waking up, and when the window is
// shown again the halo stands where the running timer would have turned it.
// Off screen, or while the window has another show its pictures, the view's own timer rests.
TEST(HaloAnimation, PausedNoTimerRunsAndBackTheAngleHasMovedOn) {
    const std::pair<const char*, void (StyleView::*)(bool)> pauses[] = {
        {"off screen", &StyleView::setOnScreen},
        {"carried", &StyleView::setAnimationCarried},
    };
    for (const auto& [what, set] : pauses) {
        SCOPED_TRACE(what);
        const bool pausedValue = set == &StyleView::setAnimationCarried;
        FakeTimers timers;
        CursorHaloRingView view(QSizeF(110, 110), timers.factory());
        QObject window;
        view.moveToWindow(&window);
        timers.fireRunning();
        (view.*set)(pausedValue);
        EXPECT_EQ(timers.running(), 0);
        EXPECT_FALSE(view.isAnimating());
        EXPECT_EQ(view.window(), &window) << "still in its window";

        runEventLoop(200);  // at least six ticks of the real timer's period
        QSignalSpy redraws(&view, &StyleView::needsDisplay);
        (view.*set)(!pausedValue);
        EXPECT_EQ(timers.running(), 1);
        EXPECT_GE(view.rotationAngle(), kStep + 5 * kStep);
        EXPECT_EQ(redraws.count(), 1);

        // Paused and straight out of the window forgets the time paused.
        (view.*set)(pausedValue);
        view.moveToWindow(nullptr);
        (view.*set)(!pausedValue);
        const double reached = view.rotationAngle();
        view.moveToWindow(&window);
        EXPECT_EQ(view.rotationAngle(), reached);
        EXPECT_EQ(timers.running(), 1);
    }
}

TEST(HaloAnimation, ThePictureCycleNamesThePicturesOfTheNextTwentyTicks) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    QObject window;
    view.moveToWindow(&window);
    for (int i = 0; i < 7; ++i) timers.fireRunning();
    const std::optional<StyleView::PictureCycle> cycle = view.pictureCycle();
    ASSERT_TRUE(cycle);
    ASSERT_EQ(cycle->keys.size(), std::size_t(CursorHaloRingView::kPhases));
    EXPECT_DOUBLE_EQ(cycle->tickPeriod, 1.0 / 30.0);
    for (const QByteArray& key : cycle->keys) {
        timers.fireRunning();
        EXPECT_EQ(view.pictureKey(), key);
    }
    view.setRotationAngle(view.rotationAngle() + kStep / 2);
    EXPECT_FALSE(view.pictureCycle()) << "an angle between ticks names no picture";
}

// A surface that keeps pictures on the compositor's side draws the whole cycle at once.
TEST(HaloAnimation, EachPictureOfTheCycleIsTheOneItsTickShows) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    QObject window;
    view.moveToWindow(&window);
    for (int i = 0; i < 3; ++i) timers.fireRunning();
    const double angle = view.rotationAngle();
    std::vector<QImage> cycle;
    for (std::size_t index = 0; index < std::size_t(CursorHaloRingView::kPhases); ++index) {
        QImage picture(110, 110, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        view.drawCyclePicture(painter, index);
        cycle.push_back(picture);
    }
    EXPECT_EQ(view.rotationAngle(), angle) << "drawing the cycle leaves the animation alone";
    for (std::size_t index = 0; index < cycle.size(); ++index) {
        timers.fireRunning();
        EXPECT_EQ(cycle[index], test::renderView(view)) << "picture " << index;
    }
    EXPECT_NE(cycle[0], cycle[1]);
}

TEST(HaloAnimation, MovedStraightToAnotherWindowLeavesExactlyOneTimer) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    QObject first, second;
    view.moveToWindow(&first);
    view.moveToWindow(&second);
    EXPECT_EQ(timers.made(), 2);
    EXPECT_EQ(timers.running(), 1);
    EXPECT_EQ(view.window(), &second);
    // Moved into the same window again: still one.
    view.moveToWindow(&second);
    EXPECT_EQ(timers.running(), 1);
    const double before = view.rotationAngle();
    timers.fireRunning();
    EXPECT_EQ(view.rotationAngle(), before + kStep);  // one tick, not two
}

TEST(HaloAnimation, AWindowThatGoesAwayTakesTheAnimationWithIt) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    auto window = std::make_unique<QObject>();
    view.moveToWindow(window.get());
    window.reset();
    EXPECT_EQ(timers.running(), 0);
    EXPECT_EQ(view.window(), nullptr);
}

TEST(HaloAnimation, DroppingTheViewEndsTheAnimationEvenIfItsTimerFiresOnceMore) {
    FakeTimers timers;
    QObject window;
    int redraws = 0;
    {
        CursorHaloRingView view(QSizeF(110, 110), timers.factory());
        QObject::connect(&view, &StyleView::needsDisplay, [&] { ++redraws; });
        view.moveToWindow(&window);
        timers.fireRunning();
        EXPECT_EQ(redraws, 1);
    }
    EXPECT_EQ(timers.running(), 0);
    // A late firing of the dead timer finds no view and does nothing.
    timers.fireEvenIfStopped(0);
    EXPECT_EQ(redraws, 1);
}

TEST(HaloAnimation, AngleWrapsOnlyWhenStrictlyAboveAFullTurn) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    QObject window;
    view.moveToWindow(&window);

    view.setRotationAngle(6.27);
    timers.fireRunning();
    EXPECT_DOUBLE_EQ(view.rotationAngle(), 6.27 + kStep - kTwoPi);  // just above 0
    EXPECT_GT(view.rotationAngle(), 0.0);
    EXPECT_LT(view.rotationAngle(), 0.02);

    // A sum exactly equal to 2π stays 2π until the next tick.
    double before = kTwoPi - kStep;
    while (before + kStep > kTwoPi) before = std::nextafter(before, 0.0);
    while (before + kStep < kTwoPi) before = std::nextafter(before, 10.0);
    ASSERT_EQ(before + kStep, kTwoPi);
    view.setRotationAngle(before);
    timers.fireRunning();
    EXPECT_EQ(view.rotationAngle(), kTwoPi);
    timers.fireRunning();
    EXPECT_NEAR(view.rotationAngle(), kStep, 1e-12);
}

TEST(HaloAnimation, OneTurnInTwoHundredTicksAndTheAngleStaysInRange) {
    FakeTimers timers;
    CursorHaloRingView view(QSizeF(110, 110), timers.factory());
    QObject window;
    view.moveToWindow(&window);
    for (int i = 0; i < 2000; ++i) {
        timers.fireRunning();
        ASSERT_GE(view.rotationAngle(), 0.0);
        ASSERT_LE(view.rotationAngle(), kTwoPi);
        if ((i + 1) % 200 == 0) {
            const double angle = view.rotationAngle();
            EXPECT_TRUE(angle < 1e-9 || kTwoPi - angle < 1e-9) << i << ": " << angle;
        }
    }
}

TEST(HaloAnimation, RealTimerTurnsTheHaloOnTheEventLoopAndStopsWhenRemoved) {
    CursorHaloRingView view(QSizeF(110, 110));  // the default, real timer
    int ticks = 0;
    QObject::connect(&view, &StyleView::needsDisplay, [&] { ++ticks; });
    QObject window;
    view.moveToWindow(&window);
    runEventLoop(500);
    // 15 ticks in 0.5 s; a loaded machine may coalesce a few.
    EXPECT_GE(ticks, 10);
    EXPECT_LE(ticks, 16);
    EXPECT_NEAR(view.rotationAngle(), ticks * kStep, 1e-9);
    view.moveToWindow(nullptr);
    const int atRemoval = ticks;
    runEventLoop(150);
    EXPECT_EQ(ticks, atRemoval);
}

TEST(HaloAnimation, RealTimerStoppedFromInsideItsOwnTick) {
    auto view = std::make_unique<CursorHaloRingView>(QSizeF(110, 110));
    QObject window;
    int ticks = 0;
    // The window lets the view go while the view's own tick is running.
    QObject::connect(view.get(), &StyleView::needsDisplay, [&] {
        ++ticks;
        view->moveToWindow(nullptr);
    });
    view->moveToWindow(&window);
    runEventLoop(200);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(view->isAnimating());
}

TEST(HaloAnimation, DroppingTheViewWithTheRealTimerRunning) {
    QObject window;
    auto view = std::make_unique<CursorHaloRingView>(QSizeF(110, 110));
    view->moveToWindow(&window);
    runEventLoop(100);
    view.reset();
    runEventLoop(100);  // nothing fires into the dead view
    SUCCEED();
}
