#include "render/CursorHaloRingView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/TimerFdRepeatingTimer.h"
#include "render/AccentColor.h"
#include "render/HaloGlow.h"
#include "render/PainterStateGuard.h"
#include "render/StyleGeometry.h"

namespace spotlark {
namespace {

constexpr double kArcStep = std::numbers::pi / 5;  // 36°
constexpr int kDrawsToTakeOverTheCache = 3;

// The text's palette is created once per process, but its accent entry is a dynamic colour
// that follows the user's choice; ours is read at each draw to the same effect.
std::array<QColor, 2> haloPalette() {
    return {accentColor(), QColor(Qt::white)};
}

// Which of the 20 pictures of a turn `angle` shows: the number of whole π/100 steps it is past
// a multiple of 72°, or -1 when it is not a whole number of steps (an angle the animation
// never reaches by itself).
int phaseIndex(double angle) {
    constexpr int kPhases = CursorHaloRingView::kPhases;
    const double period = kPhases * CursorHaloRingView::kAngleStep;  // 72°
    double phase = std::fmod(angle, period);
    if (phase < 0) phase += period;
    const double steps = phase / CursorHaloRingView::kAngleStep;
    const double nearest = std::round(steps);
    if (std::abs(steps - nearest) > 1e-6) return -1;
    return static_cast<int>(nearest) % kPhases;
}

// The picture of `phase` in `palette`: its name among the pictures a window keeps.
QByteArray pictureName(int phase, const std::array<QColor, 2>& palette) {
    return QByteArray::number(phase) + ' ' + QByteArray::number(palette[0].rgba()) + ' ' +
           QByteArray::number(palette[1].rgba());
}

// Logical points to device pixels by a uniform scale and a translation, as the painter of a
// window or of an image has it.
bool isAxisAligned(const QTransform& transform) {
    return transform.type() <= QTransform::TxScale && transform.m11() > 0 &&
           qFuzzyCompare(transform.m11(), transform.m22());
}

// Draws `image` unscaled with its top-left pixel on the device pixel `at`, whatever the
// painter's transform, so that its pixels land exactly on the device's.
void blitAtDevicePixel(QPainter& painter, const QImage& image, QPoint at) {
    // The painter's device transform is its world transform followed by a fixed part (the
    // device's pixel ratio); undo that part to place the image in device pixels.
    const QTransform fixed = painter.worldTransform().inverted() * painter.deviceTransform();
    PainterStateGuard guard(painter);
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * fixed.inverted());
    painter.drawImage(QPointF(0, 0), image);
}

}  // namespace

CursorHaloRingView::CursorHaloRingView(QSizeF size, RepeatingTimerFactory timerFactory,
                                       QObject* parent)
    : StyleView(size, parent), timerFactory_(std::move(timerFactory)) {
    if (!timerFactory_) {
        timerFactory_ = [](Duration period, std::function<void()> tick) {
            return std::make_unique<TimerFdRepeatingTimer>(period, std::move(tick));
        };
    }
}

CursorHaloRingView::~CursorHaloRingView() {
    // Stop the timer before anything else of the view goes.
    animationTimer_.reset();
}

void CursorHaloRingView::didMoveToWindow() {
    // Whatever happens, an old timer goes first: exactly one runs after a move from one
    // window straight to another, and none once the view has left its window.
    animationTimer_.reset();
    if (!window()) {
        cache_ = FrameCache{};  // nothing is drawn out of a window; give the memory back
        offScreenSince_.reset();
        return;
    }
    updateAnimation();
}

void CursorHaloRingView::didChangeOnScreen() {
    updateAnimation();
}

void CursorHaloRingView::updateAnimation() {
    if (!window()) return;
    if (!isOnScreen() || isAnimationCarried()) {
        animationTimer_.reset();
        if (!offScreenSince_) offScreenSince_ = std::chrono::steady_clock::now();
        return;
    }
    if (animationTimer_) return;
    catchUp();
    // The timer's action holds the view weakly: a tick that arrives after the view is gone
    // (a fake timer that outlives it, or one queued behind its destruction) does nothing.
    QPointer<CursorHaloRingView> view(this);
    animationTimer_ = timerFactory_(kAnimationPeriod, [view] {
        if (view) view->advanceAnimation();
    });
}

// The picture repeats every 200 ticks (one turn), so no more than that many are replayed.
void CursorHaloRingView::catchUp() {
    if (!offScreenSince_) return;
    const std::chrono::duration<double> away = std::chrono::steady_clock::now() - *offScreenSince_;
    offScreenSince_.reset();
    const auto missed = static_cast<long long>(away.count() / kAnimationPeriod);
    constexpr long long kTicksPerTurn = 200;
    for (long long i = 0; i < missed % kTicksPerTurn; ++i) turn();
    emit needsDisplay();
}

void CursorHaloRingView::advanceAnimation() {
    Q_ASSERT_X(QThread::currentThread() == thread(), "CursorHaloRingView",
               "the animation runs on the thread that draws");
    turn();
    emit needsDisplay();
}

void CursorHaloRingView::turn() {
    rotationAngle_ += kAngleStep;
    if (rotationAngle_ > kFullTurn) rotationAngle_ -= kFullTurn;
}

std::optional<QByteArray> CursorHaloRingView::pictureKey() const {
    const int phase = phaseIndex(rotationAngle_);
    if (phase < 0) return std::nullopt;
    return pictureName(phase, haloPalette());
}

std::optional<StyleView::PictureCycle> CursorHaloRingView::pictureCycle() const {
    const int phase = phaseIndex(rotationAngle_);
    if (phase < 0) return std::nullopt;
    const std::array<QColor, 2> palette = haloPalette();
    PictureCycle cycle{{}, kAnimationPeriod};
    for (int tick = 1; tick <= kPhases; ++tick) {
        cycle.keys.push_back(pictureName((phase + tick) % kPhases, palette));
    }
    return cycle;
}

void CursorHaloRingView::drawCyclePicture(QPainter& painter, std::size_t index) const {
    const HaloGeometry geometry = haloGeometry(bounds());
    if (!geometry.isVisible()) return;
    double angle = rotationAngle_;
    for (std::size_t tick = 0; tick <= index; ++tick) {
        angle += kAngleStep;
        if (angle > kFullTurn) angle -= kFullTurn;
    }
    paintHalo(painter, geometry, angle, haloPalette());
}

int CursorHaloRingView::cachedFrameCount() const {
    int count = 0;
    for (const QImage& frame : cache_.frames) count += frame.isNull() ? 0 : 1;
    return count;
}

// Drawing a frame directly (ten blurred strokes, twenty antialiased ones) costs about a
// millisecond of CPU at scale 5, a few per cent of a core at 30 frames a second, yet the
// animation shows only 20 different pictures: the angle advances by π/100 per tick, and 72°
// (20 ticks) brings every arc onto an arc of the same colour. So each of those 20 frames is
// drawn once, exactly as the text orders it, into an image on the device's own pixel grid,
// and every later tick at that phase copies the image pixel for pixel (about 10 µs).
// Source-over compositing is associative, so copying the flattened frame onto the window
// equals drawing its passes there, up to 8-bit rounding. The frames take 20 × 4 bytes per
// device pixel of the view (2.3 MB at scale 5, four times that at two pixels per point),
// only while the view is in a window.
//
// One thing differs 72° later: the text composites arc 9 over arc 0, so where the glows and
// the antialiased ends of those two arcs overlap, the later-drawn arc is on top; in a frame
// reused 72° (or 144°, ...) on, that seam lies elsewhere. Outside the band this changes a
// few levels of the glow at two of the ten seams; on the band, one antialiased pixel line.
// Angles that are not a tick phase (set from outside) are drawn directly, uncached.
void CursorHaloRingView::draw(QPainter& painter) const {
    const HaloGeometry geometry = haloGeometry(bounds());
    // 24 points wide or less: every arc is a point, and a butt-capped point draws nothing.
    if (!geometry.isVisible()) return;
    const std::array<QColor, 2> palette = haloPalette();
    const QTransform device = painter.deviceTransform();
    const int phase = phaseIndex(rotationAngle_);
    if (phase < 0 || !isAxisAligned(device)) {
        paintHalo(painter, geometry, rotationAngle_, palette);
        return;
    }

    const QRect pixels = device.mapRect(bounds()).toAlignedRect();
    const FrameKey key{
        bounds().size(),
        device.m11(),
        QPointF(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy())),
        {palette[0].rgba(), palette[1].rgba()}};
    if (cache_.key != key) {
        // A new size, scale or colour takes the cache over only once it stays: the passing
        // sizes of a shrink or a pulse are drawn directly and leave the frames alone.
        if (cache_.candidate == key) {
            ++cache_.candidateDraws;
        } else {
            cache_.candidate = key;
            cache_.candidateDraws = 1;
        }
        if (cache_.key && cache_.candidateDraws < kDrawsToTakeOverTheCache) {
            paintHalo(painter, geometry, rotationAngle_, palette);
            return;
        }
        cache_ = FrameCache{};
        cache_.key = key;
    }
    cache_.candidate.reset();
    cache_.candidateDraws = 0;

    QImage& frame = cache_.frames[phase];
    if (frame.isNull()) {
        frame = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter framePainter(&frame);
        // The window's mapping, moved so that the bounds' first device pixel is (0, 0).
        framePainter.setWorldTransform(device *
                                       QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        paintHalo(framePainter, geometry, rotationAngle_, palette);
    }
    blitAtDevicePixel(painter, frame, pixels.topLeft());
}

void CursorHaloRingView::paintHalo(QPainter& painter, const HaloGeometry& geometry, double angle,
                                   const std::array<QColor, 2>& palette) const {
    PainterStateGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform device = painter.deviceTransform();

    // Step 3, the glow pass, rendered at the device's resolution (drawHaloGlowPass) and laid
    // onto the painter.
    if (isAxisAligned(device)) {
        const double scale = device.m11();
        const QRect pixels = device.mapRect(bounds()).toAlignedRect();
        QImage glow(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        HaloArcs arcs;
        arcs.centre = device.map(geometry.centre) - QPointF(pixels.topLeft());
        arcs.radius = geometry.radius * scale;
        arcs.lineWidth = geometry.lineWidth * scale;
        arcs.rotationAngle = angle;
        arcs.palette = palette;
        drawHaloGlowPass(glow, arcs, 0.5 * HaloGeometry::kGlowBlur * scale);
        blitAtDevicePixel(painter, glow, pixels.topLeft());
    } else {
        // A rotated or sheared painter (never a window's): the glow at its mean scale, mapped
        // through the painter's transform.
        const double scale = std::max(std::sqrt(std::abs(device.determinant())), 0.01);
        const QSize size(static_cast<int>(std::ceil(bounds().width() * scale)),
                         static_cast<int>(std::ceil(bounds().height() * scale)));
        QImage glow(size, QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        HaloArcs arcs;
        arcs.centre = geometry.centre * scale;
        arcs.radius = geometry.radius * scale;
        arcs.lineWidth = geometry.lineWidth * scale;
        arcs.rotationAngle = angle;
        arcs.palette = palette;
        drawHaloGlowPass(glow, arcs, 0.5 * HaloGeometry::kGlowBlur * scale);
        glow.setDevicePixelRatio(scale);
        PainterStateGuard smooth(painter);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), glow);
    }

    // Steps 4 and 5: outline, then colour, each arc its own butt-capped path, no shadow.
    std::array<QPainterPath, 10> arcs;
    for (int k = 0; k < 10; ++k) {
        arcs[k] = arcPath(geometry.centre, geometry.radius, angle + k * kArcStep, kArcStep);
    }
    const QPen outline(Qt::black, geometry.lineWidth + 2, Qt::SolidLine, Qt::FlatCap,
                       Qt::MiterJoin);
    for (const QPainterPath& arc : arcs) painter.strokePath(arc, outline);
    for (int k = 0; k < 10; ++k) {
        painter.strokePath(arcs[k], QPen(palette[k % 2], geometry.lineWidth, Qt::SolidLine,
                                         Qt::FlatCap, Qt::MiterJoin));
    }
}

}  // namespace spotlark
