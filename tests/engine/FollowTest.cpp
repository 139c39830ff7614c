#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "EngineFixture.h"
#include "engine/OverlayGeometry.h"

namespace spotlark::testing {
namespace {

constexpr double kTick = 1.0 / 120.0;

// The shown overlay follows device motion as it arrives, between two samples; the samples
// alone decide what the movement means.
class Follow : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.startRevealed();
        ASSERT_TRUE(shown());
    }
    bool shown() const { return fixture.window() && fixture.window()->isVisible(); }
    // A device moves the pointer and its report is handled, with no sample in between.
    void deviceMove(double dx, double dy) {
        fixture.deviceMove(dx, dy);
        fixture.timeline.advance(0.0);
    }
    // The samples would have seen the last motion at their first tick after it, and started
    // the shrink 0.15 s after that tick.
    void expectShrinkWithinOneIntervalOfTheHideDelay(Instant lastMotion) {
        while (!fixture.engine().isShrinkingOut() && fixture.timeline.now() < lastMotion + 1.0) {
            fixture.timeline.advance(0.0005);
        }
        EXPECT_GT(fixture.timeline.now(), lastMotion + 0.15);
        EXPECT_LE(fixture.timeline.now(), lastMotion + 0.15 + kTick + 0.0005);
    }
    QRectF frameAtPointer() {
        const QSizeF size = fixture.engine().currentOverlaySize();
        return {anchoredOrigin(fixture.engine().style(), fixture.pointer.at, size), size};
    }

    EngineFixture fixture{Sampling::parksWhenResting};
};

TEST_F(Follow, DeviceMotionPutsTheShownOverlayOnThePointerBeforeTheNextSample) {
    auto& engine = fixture.engine();
    const auto sampled = engine.lastMouseLocation();
    const Instant movedAt = engine.lastMovedAt();
    deviceMove(37, -12);
    EXPECT_EQ(fixture.window()->frame(), frameAtPointer());
    EXPECT_EQ(engine.lastMouseLocation(), sampled) << "the sample's position is left alone";
    EXPECT_EQ(engine.lastMovedAt(), movedAt) << "the hide delay counts from samples only";

    // The next sample finds the window already there and moves nothing.
    const std::size_t frames = fixture.window()->frames.size();
    fixture.timeline.advance(kTick);
    EXPECT_EQ(fixture.window()->frame(), frameAtPointer());
    EXPECT_EQ(fixture.window()->frames.size(), frames + 1) << "the sample places it once more";
}

// The position a follow read is at most one sampling interval old at the next sample, which
// takes it instead of asking again; a later sample asks again.
TEST_F(Follow, TheNextSampleTakesThePositionTheFollowReadAndTheOneAfterAsksAgain) {
    deviceMove(15, 5);
    const int reads = fixture.pointer.reads;
    fixture.timeline.advance(kTick);
    EXPECT_EQ(fixture.pointer.reads, reads);
    EXPECT_EQ(fixture.engine().lastMouseLocation(), fixture.pointer.at);

    fixture.warp(fixture.pointer.at + QPointF(40, 0));  // no device reports a warp
    fixture.timeline.advance(kTick);
    EXPECT_EQ(fixture.pointer.reads, reads + 1);
    EXPECT_EQ(fixture.engine().lastMouseLocation(), fixture.pointer.at);
    EXPECT_EQ(fixture.window()->frame(), frameAtPointer());
}

TEST_F(Follow, ThePointerComingBackWithinOneSampleTakesTheOverlayBackToo) {
    const QRectF start = fixture.window()->frame();
    deviceMove(20, 0);
    deviceMove(-20, 0);
    fixture.timeline.advance(kTick);  // this sample sees no movement at all
    EXPECT_EQ(fixture.window()->frame(), start);
}

TEST_F(Follow, NeitherAPulseNorAShrinkIsDisturbed) {
    fixture.engine().flash();
    fixture.timeline.advance(0.05);
    ASSERT_TRUE(fixture.engine().isPulsing());
    const QRectF pulsing = fixture.window()->frame();
    deviceMove(30, 0);
    EXPECT_EQ(fixture.window()->frame(), pulsing) << "a pulse holds the window still";

    fixture.timeline.advance(2.97);  // the flash's 3 s hold ends, the shrink starts
    ASSERT_TRUE(fixture.engine().isShrinkingOut());
    const QRectF shrinking = fixture.window()->frame();
    deviceMove(30, 0);
    EXPECT_TRUE(fixture.engine().isShrinkingOut()) << "device motion alone does not stop it";
    EXPECT_EQ(fixture.window()->frame(), shrinking);
}

TEST_F(Follow, TheSurfaceFollowsOnlyWhileTheOverlayIsShownNeitherShrinkingNorPulsing) {
    const auto following = [this] {
        return fixture.window() && fixture.window()->followOffset.has_value();
    };
    const QSizeF size = fixture.engine().currentOverlaySize();
    ASSERT_TRUE(following());
    EXPECT_EQ(*fixture.window()->followOffset, anchoredOrigin(fixture.engine().style(), {}, size))
        << "the frame's origin keeps its place relative to the pointer";

    fixture.engine().flash();
    EXPECT_FALSE(following()) << "a pulse holds the window still";
    fixture.timeline.advance(1.2);  // past the pulse's seven steps
    ASSERT_FALSE(fixture.engine().isPulsing());
    EXPECT_TRUE(following()) << "the hold of the flash keeps it shown";

    fixture.timeline.advance(1.82);  // the flash's 3 s hold ends, the shrink starts
    ASSERT_TRUE(fixture.engine().isShrinkingOut());
    EXPECT_FALSE(following());
    fixture.rest(1.0);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(following());

    fixture.engine().flash();
    fixture.timeline.advance(1.2);
    EXPECT_TRUE(following());
    fixture.engine().setStyle(CursorStyle::ring);
    ASSERT_TRUE(following());
    EXPECT_EQ(*fixture.window()->followOffset,
              anchoredOrigin(CursorStyle::ring, {}, fixture.engine().currentOverlaySize()))
        << "a new style follows with its own anchor";
}

// A device that reports faster than the samples has the surface read the pointer instead: the
// samples pause while it moves, the window is still raised now and then, and once the device
// rests the overlay hides when the samples running throughout would have hidden it.
TEST_F(Follow, AFastDevicePausesTheSamplesUntilItRests) {
    FakeOverlaySurface* window = fixture.window();
    const int framesSet = window->framesSet;
    const int fronts = fixture.surfaces->orderFronts;
    Instant lastMotion = 0;
    for (int i = 0; i < 250; ++i) {  // 1 s of a 250 Hz device
        deviceMove(3, 1);
        lastMotion = fixture.timeline.now();
        fixture.timeline.advance(0.004);
    }
    EXPECT_EQ(fixture.surfaces->samplingHolds, 1);
    EXPECT_LE(window->framesSet - framesSet, 2) << "samples placed the window meanwhile";
    EXPECT_GE(fixture.surfaces->orderFronts - fronts, 3) << "nothing kept it on top";
    EXPECT_EQ(window->frame(), frameAtPointer());
    ASSERT_TRUE(shown());

    expectShrinkWithinOneIntervalOfTheHideDelay(lastMotion);
}

// Parked on the shown overlay, the sampler stays parked while the surface follows a device, at
// any rate: no sample places the window or asks where the pointer is, and the motion counts,
// when the hide falls due, from the sample that would have seen it.
// A hand that goes back and forth brings the pointer back where the engine last saw it; each
// move still counts, as a sample between the moves would have seen it elsewhere.
TEST_F(Follow, AHandGoingBackAndForthKeepsTheParkedShownOverlayShown) {
    fixture.timeline.advance(kTick);
    ASSERT_TRUE(fixture.engine().isSamplingParkedWhileShown());
    Instant lastMotion = 0;
    double dx = 6;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> pause(0.02, 0.08);
    for (int i = 0; i < 150; ++i) {
        fixture.timeline.advance(pause(random));
        deviceMove(dx, 0);
        lastMotion = fixture.timeline.now();
        dx = -dx;
        ASSERT_TRUE(shown()) << "move " << i;
        ASSERT_FALSE(fixture.engine().isShrinkingOut()) << "move " << i;
    }
    expectShrinkWithinOneIntervalOfTheHideDelay(lastMotion);
}

TEST_F(Follow, AFastDeviceMovesTheParkedShownOverlayWithoutWakingTheSamples) {
    fixture.timeline.advance(kTick);
    ASSERT_TRUE(fixture.engine().isSamplingParkedWhileShown());
    FakeOverlaySurface* window = fixture.window();
    const int framesSet = window->framesSet;
    const int reads = fixture.pointer.reads - fixture.motion.samplesTaken;
    Instant lastMotion = 0;
    for (int i = 0; i < 100; ++i) {
        deviceMove(3, 1);
        lastMotion = fixture.timeline.now();
        fixture.timeline.advance(0.004);
    }
    EXPECT_TRUE(fixture.engine().isSamplingParkedWhileShown());
    EXPECT_FALSE(fixture.motion.isWatching()) << "each motion would wake the engine";
    EXPECT_EQ(fixture.surfaces->samplingHolds, 0);
    EXPECT_EQ(window->framesSet, framesSet) << "samples placed the window meanwhile";
    EXPECT_EQ(fixture.pointer.reads - fixture.motion.samplesTaken, reads)
        << "samples asked for the pointer meanwhile";
    EXPECT_EQ(window->frame(), frameAtPointer());
    expectShrinkWithinOneIntervalOfTheHideDelay(lastMotion);
}

// Whatever stops following (here a flash, whose pulse holds the window still) gives the samples
// back at once, and they decide as usual from then on.
TEST_F(Follow, StoppingFollowingDuringAFastMotionResumesTheSamples) {
    for (int i = 0; i < 50; ++i) {
        deviceMove(3, 1);
        fixture.timeline.advance(0.004);
    }
    ASSERT_EQ(fixture.surfaces->samplingHolds, 1);
    fixture.engine().flash();
    ASSERT_TRUE(fixture.engine().isPulsing());
    const int framesSet = fixture.window()->framesSet;
    fixture.timeline.advance(0.1);
    EXPECT_GT(fixture.window()->framesSet, framesSet) << "the pulse did not run";

    fixture.timeline.advance(3.0);  // past the flash's hold
    EXPECT_TRUE(fixture.engine().isShrinkingOut() || !shown()) << "no sample hid the overlay";
}

struct VisibilityChange {
    Instant at;
    bool shown;
};

// Notes when the overlay comes on screen and when it starts to leave, after each step of the
// timeline, and then runs `alsoAfterEachStep`.
void recordVisibility(EngineFixture& fixture, std::vector<VisibilityChange>& changes,
                      std::function<void()> alsoAfterEachStep) {
    fixture.timeline.setAfterEachStep([&fixture, &changes, also = std::move(alsoAfterEachStep)] {
        const bool shown =
            fixture.window() && fixture.window()->isVisible() && !fixture.engine().isShrinkingOut();
        if (changes.empty() ? shown : changes.back().shown != shown) {
            changes.push_back({fixture.timeline.now(), shown});
        }
        also();
    });
}

// Starts the engine with the pointer at (640, 400).
void startWith(EngineFixture& fixture, double cooldown, double threshold) {
    fixture.store.values.insert("cursorOverlay.cooldownDuration", cooldown);
    fixture.store.values.insert("cursorOverlay.movementThreshold", threshold);
    fixture.pointer.at = {640, 400};
    fixture.start();
}

// For one pointer path, made only of device moves at random instants, the engine whose surface
// follows device motion shows and dismisses the overlay when an engine whose surface cannot
// does, within one sampling interval.
TEST(FollowAgreement, VisibilityDecisionsMatchTheSampledEngineWithinOneInterval) {
    // Also counts the times the sampler parked on the shown overlay.
    auto record = [](EngineFixture& fixture, std::vector<VisibilityChange>& changes,
                     int& shownParks) {
        recordVisibility(fixture, changes, [&fixture, &shownParks, wasParked = false]() mutable {
            const bool parked = fixture.engine().isSamplingParkedWhileShown();
            if (parked && !wasParked) ++shownParks;
            wasParked = parked;
        });
    };
    for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        EngineFixture sampled(Sampling::parksWhenResting);
        sampled.surfacesFollow = false;
        EngineFixture following(Sampling::parksWhenResting);
        std::mt19937 random(seed);
        const double cooldown = std::uniform_real_distribution<double>(0.0, 1.5)(random);
        const double threshold = std::uniform_real_distribution<double>(0.0, 200.0)(random);
        for (EngineFixture* fixture : {&sampled, &following}) {
            startWith(*fixture, cooldown, threshold);
        }
        std::vector<VisibilityChange> sampledChanges, followingChanges;
        int sampledShownParks = 0, followingShownParks = 0;
        record(sampled, sampledChanges, sampledShownParks);
        record(following, followingChanges, followingShownParks);

        std::uniform_real_distribution<double> delta(-40.0, 40.0);
        std::uniform_real_distribution<double> shortPause(0.0, 0.02);
        std::uniform_real_distribution<double> longPause(0.1, 2.0);
        std::uniform_int_distribution<int> kind(0, 9);
        int followedWhileParked = 0;
        for (int step = 0; step < 3000; ++step) {
            const double pause = kind(random) == 0 ? longPause(random) : shortPause(random);
            const double dx = delta(random), dy = delta(random);
            for (EngineFixture* fixture : {&sampled, &following}) {
                fixture->timeline.advance(pause);
                fixture->deviceMove(dx, dy);
            }
            if (following.engine().isSamplingParkedWhileShown()) ++followedWhileParked;
        }
        sampled.timeline.advance(3.0);
        following.timeline.advance(3.0);

        ASSERT_GT(sampledChanges.size(), 10u) << "seed " << seed << ": too few reveals to compare";
        // Fast moves from a running sampler have the surface hold it; from a parked one, the
        // surface follows them alone.
        EXPECT_GT(following.surfaces->samplingHolds, 0)
            << "seed " << seed << ": no fast moves from a running sampler";
        EXPECT_GT(followedWhileParked, 100)
            << "seed " << seed << ": too few moves followed with the sampler parked";
        EXPECT_EQ(sampled.surfaces->samplingHolds, 0);
        EXPECT_GT(sampledShownParks, 10) << "seed " << seed << ": too few rests while shown";
        EXPECT_GT(followingShownParks, 10) << "seed " << seed << ": too few rests while shown";
        ASSERT_EQ(followingChanges.size(), sampledChanges.size()) << "seed " << seed;
        for (std::size_t i = 0; i < sampledChanges.size(); ++i) {
            EXPECT_EQ(followingChanges[i].shown, sampledChanges[i].shown) << seed << " #" << i;
            EXPECT_NEAR(followingChanges[i].at, sampledChanges[i].at, kTick + 1e-9)
                << "seed " << seed << ", change " << i
                << (sampledChanges[i].shown ? ", a reveal" : ", a hide");
        }
    }
}

// While the overlay is hidden for less than the second after which the sampler parks, its grid
// is the running timer's throughout: parked on the shown overlay, it must then make the very
// decisions of the timer running without pause, at the same samples, holds and all.
TEST(ShownParkingAgreement, VisibilityDecisionsMatchTheRunningTimerAtTheSameSamples) {
    // Also counts the steps after which the sampler was parked, on either overlay.
    auto record = [](EngineFixture& fixture, std::vector<VisibilityChange>& changes,
                     int(&parked)[2]) {
        recordVisibility(fixture, changes, [&fixture, &parked] {
            if (fixture.engine().isSamplingParked()) {
                ++parked[fixture.engine().isSamplingParkedWhileShown()];
            }
        });
    };
    for (unsigned seed : {21u, 22u, 23u, 24u}) {
        std::mt19937 random(seed);
        const auto uniform = [&random](double from, double to) {
            return std::uniform_real_distribution<double>(from, to)(random);
        };
        EngineFixture running(Sampling::continuous);
        EngineFixture parking(Sampling::parksWhenResting);
        EngineFixture* const fixtures[] = {&running, &parking};
        std::vector<VisibilityChange> changes[2];
        int parked[2][2] = {};  // steps after which each was parked, hidden and shown
        const double cooldown = uniform(0.0, 0.3), threshold = uniform(0.0, 200.0);
        for (int i : {0, 1}) {
            // Neither surface follows: the samples alone place the overlay.
            fixtures[i]->surfacesFollow = false;
            startWith(*fixtures[i], cooldown, threshold);
            record(*fixtures[i], changes[i], parked[i]);
        }
        for (int step = 0; step < 2000; ++step) {
            const int what = std::uniform_int_distribution<int>(0, 99)(random);
            // The long pauses are shorter than the second of rest after which the hidden
            // overlay's sampler parks, also with a wake reveal's 0.4 s delay after them.
            const double pause = what < 20 ? uniform(0.1, 0.45) : uniform(0.0, 0.05);
            const double dx = uniform(-40.0, 40.0), dy = uniform(-40.0, 40.0);
            for (EngineFixture* fixture : fixtures) {
                fixture->timeline.advance(pause);
                if (what == 0) {
                    fixture->engine().flash();
                } else if (what == 1) {
                    emit fixture->events.didWake();
                } else {
                    fixture->deviceMove(dx, dy);
                }
            }
            // The movement the hide delay counts from, too, is seen at the same sample.
            const Instant movedParking = parking.engine().lastMovedAt();
            const Instant movedRunning = running.engine().lastMovedAt();
            ASSERT_TRUE(movedParking == movedRunning ||
                        std::abs(movedParking - movedRunning) < 1e-6)
                << "seed " << seed << ", step " << step << ": " << movedParking << " vs "
                << movedRunning;
        }
        EXPECT_EQ(parked[1][false], 0) << "seed " << seed << ": the grid moved";
        for (EngineFixture* fixture : fixtures) fixture->timeline.advance(9.0);

        ASSERT_GT(changes[0].size(), 20u) << "seed " << seed;
        EXPECT_GT(parked[1][true], 1000) << "seed " << seed;
        EXPECT_EQ(parked[0][false] + parked[0][true], 0);
        EXPECT_LT(parking.pointer.reads, running.pointer.reads) << "seed " << seed;
        ASSERT_EQ(changes[1].size(), changes[0].size()) << "seed " << seed;
        for (std::size_t i = 0; i < changes[0].size(); ++i) {
            EXPECT_EQ(changes[1][i].shown, changes[0][i].shown) << seed << " #" << i;
            EXPECT_NEAR(changes[1][i].at, changes[0][i].at, 1e-6)
                << "seed " << seed << ", change " << i;
        }
    }
}

}  // namespace
}  // namespace spotlark::testing
