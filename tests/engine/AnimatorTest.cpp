/*
 * Checks the timing curves and the animator that moves and fades an overlay surface along them. A
 * virtual timeline replaces real time, so an animation proceeds only while a test advances it.
 * Common to the animator tests is the rule that every animation reports completion, whether it
 * runs out, is replaced or cancelled, or loses its surface.
 */
#include <gtest/gtest.h>

#include "FakeOverlaySurface.h"
#include "VirtualTimeline.h"
#include "platform/Animator.h"

namespace spotlark::testing {
namespace {

TEST(TimingCurve, StandardCurvesAtKnownPoints) {
    EXPECT_DOUBLE_EQ(TimingCurve::easeIn().progressAt(0.0), 0.0);
    EXPECT_DOUBLE_EQ(TimingCurve::easeIn().progressAt(1.0), 1.0);
    // The curve is symmetric about its middle, so half the time gives half the progress.
    EXPECT_NEAR(TimingCurve::easeInEaseOut().progressAt(0.5), 0.5, 1e-9);
    // Ease-in starts slowly and ease-out quickly.
    EXPECT_LT(TimingCurve::easeIn().progressAt(0.25), 0.1);
    EXPECT_GT(TimingCurve::easeOut().progressAt(0.25), 0.35);
    double previous = 0.0;
    for (int i = 1; i <= 100; ++i) {
        const double value = TimingCurve::easeInEaseOut().progressAt(i / 100.0);
        EXPECT_GE(value, previous);
        previous = value;
    }
}

class AnimatorTest : public ::testing::Test {
protected:
    VirtualTimeline timeline;
    // One timeline fills both constructor parameters. It is declared first because the animator is
    // built from it.
    Animator animator{timeline, timeline};
    // Held apart from the surface, so the destruction count can be read after the surface is gone.
    std::shared_ptr<SurfaceLog> log = std::make_shared<SurfaceLog>();
    std::shared_ptr<FakeOverlaySurface> surface = std::make_shared<FakeOverlaySurface>(log);
};

TEST_F(AnimatorTest, ReachesTheTargetAndCompletesAfterTheDuration) {
    surface->setFrame({0, 0, 100, 100}, false);
    bool completed = false;
    animator.animateFrame(surface, {50, 50, 0, 0}, 0.15, TimingCurve::easeIn(),
                          [&] { completed = true; });
    // The checks at 0.14 s and 0.16 s lie on either side of the 0.15 s duration.
    timeline.advance(0.14);
    EXPECT_FALSE(completed);
    EXPECT_NE(surface->frame(), QRectF(50, 50, 0, 0));
    timeline.advance(0.02);
    EXPECT_TRUE(completed);
    EXPECT_EQ(surface->frame(), QRectF(50, 50, 0, 0));
    EXPECT_FALSE(animator.isAnimating());
}

TEST_F(AnimatorTest, ReplacedAndCancelledAnimationsStillCompleteButLaterAndStopMoving) {
    surface->setFrame({0, 0, 100, 100}, false);
    int completions = 0;
    animator.animateFrame(surface, {0, 0, 0, 0}, 0.15, TimingCurve::easeIn(), [&] { ++completions; });
    timeline.advance(0.05);
    animator.animateFrame(surface, {0, 0, 200, 200}, 0.13, TimingCurve::easeIn(),
                          [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "completions never run inside the call that ends them";
    // Advancing by zero runs the work already due without moving any animation forward in time.
    timeline.advance(0.0);
    EXPECT_EQ(completions, 1);

    animator.cancelFrameAnimation(*surface);
    surface->setFrame({10, 10, 48, 72}, false);
    // Far longer than the 0.13 s of the cancelled animation, so a step left over from it would
    // show in the frame.
    timeline.advance(0.5);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(surface->frame(), QRectF(10, 10, 48, 72)) << "a cancelled animation stops moving";
}

TEST_F(AnimatorTest, AReleasedSurfaceEndsItsAnimation) {
    bool completed = false;
    animator.animateAlpha(surface, 1.0, 0.08, TimingCurve::easeOut(), [&] { completed = true; });
    // Drops the fixture's reference in mid-animation. The animator must not keep the surface alive
    // for good, yet still has to call the completion.
    surface.reset();
    timeline.advance(0.1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(log->destroyed, 1);
    EXPECT_FALSE(animator.isAnimating());
}

}  // namespace
}  // namespace spotlark::testing
