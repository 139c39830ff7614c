#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "render/RepeatingTimerFactory.h"
#include "render/StyleView.h"

namespace spotlark {

struct HaloGeometry;

// The halo style: ten equal arcs alternating between the accent colour and white,
// each with a soft 8-point glow of its own colour and a 1-point black border, turning
// clockwise by π/100 every 1/30 s while the view is in a window.
class CursorHaloRingView final : public StyleView {
    Q_OBJECT
public:
    static constexpr Duration kAnimationPeriod = 1.0 / 30.0;
    static constexpr double kAngleStep = 0.031415926535897934;  // π/100
    static constexpr double kFullTurn = 6.283185307179586;      // 2π
    // The picture repeats every 20 ticks (72°, two arcs); see draw().
    static constexpr int kPhases = 20;

    // `timerFactory` makes the animation timer; empty means the real main-thread timer
    // (TimerFdRepeatingTimer, exactly 1/30 s).
    explicit CursorHaloRingView(QSizeF size, RepeatingTimerFactory timerFactory = {},
                                QObject* parent = nullptr);
    ~CursorHaloRingView() override;

    void draw(QPainter& painter) const override;
    // The turn's phase and the palette: the picture repeats every 20 ticks.
    std::optional<QByteArray> pictureKey() const override;
    std::optional<PictureCycle> pictureCycle() const override;
    // Drawn directly, at the angle that picture shows, whatever the frames held ready.
    void drawCyclePicture(QPainter& painter, std::size_t index) const override;

    // Radians added to every arc's start. The animation owns it; tests and the pictures tool
    // set it directly.
    double rotationAngle() const { return rotationAngle_; }
    void setRotationAngle(double angle) { rotationAngle_ = angle; }
    // The timer runs while the view is in a window that is on screen and shows the view's
    // animation itself. Otherwise the angle is not touched; back on screen it moves on by the
    // ticks that would have run meanwhile.
    bool isAnimating() const { return animationTimer_ != nullptr; }

    // One tick of the animation: add π/100; strictly above 2π, take 2π off (exactly 2π
    // stays); ask for a redraw. Main thread only.
    void advanceAnimation();

    // How many of the 20 frames of a turn are held ready (see draw()); for tests.
    int cachedFrameCount() const;

protected:
    void didMoveToWindow() override;
    void didChangeOnScreen() override;

private:
    // The pixels of one frame depend on the size, the palette and the device's pixel grid
    // (its scale, and where the bounds fall within a pixel), besides the angle.
    struct FrameKey {
        QSizeF size;
        double deviceScale = 0;
        QPointF pixelPhase;
        std::array<QRgb, 2> palette{};
        bool operator==(const FrameKey&) const = default;
    };
    struct FrameCache {
        std::optional<FrameKey> key;
        std::array<QImage, kPhases> frames;
        // A different key drawn this many times in a row takes the cache over; fewer (the
        // passing sizes of a shrink or pulse) are drawn without it.
        std::optional<FrameKey> candidate;
        int candidateDraws = 0;
    };

    void updateAnimation();
    void catchUp();
    void turn();

    // The three passes of the text, at `angle`, straight into `painter`.
    void paintHalo(QPainter& painter, const HaloGeometry& geometry, double angle,
                   const std::array<QColor, 2>& palette) const;

    double rotationAngle_ = 0;
    RepeatingTimerFactory timerFactory_;
    std::unique_ptr<RepeatingTimer> animationTimer_;
    // When the view, in a window, went off screen.
    std::optional<std::chrono::steady_clock::time_point> offScreenSince_;
    mutable FrameCache cache_;
};

}  // namespace spotlark
