// spotlark-bench-render [seconds]
//
// 1. One full redraw of each style at scale 5 into an ARGB32_Premultiplied image of the
//    overlay's size, as the overlay window's paint does it (clear, then draw), at 1 and 2
//    device pixels per point. The halo twice: "new size" renders its glow layer first (every
//    frame of a shrink or pulse animation does), "turning" reuses it (every animation tick).
// 2. The halo shown for `seconds` (default 5) on the event loop with its real 1/30 s timer,
//    each tick redrawn into an image: process CPU time per second of wall time, after one
//    second in which the 20 frames of a turn are drawn for the first time.
//
// Runs on the offscreen platform: it measures our drawing, not the X server's compositing.

#include <sys/resource.h>
#include <time.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "render/CursorHaloRingView.h"
#include "platform/TimerFdRepeatingTimer.h"
#include "render/StyleView.h"

using namespace spotlark;

namespace {

struct Timing {
    double median = 0;  // microseconds
    double p95 = 0;
};

// CPU time of the process (Qt's raster engine hands large fills to its own worker threads,
// which must count), so that other work on a busy machine does not.
double cpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

Timing measure(int iterations, const std::function<void()>& body) {
    std::vector<double> samples;
    samples.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        const double start = cpuMicroseconds();
        body();
        samples.push_back(cpuMicroseconds() - start);
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 95 / 100]};
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QImage canvas(QSizeF size, double ratio) {
    QImage image(static_cast<int>(std::ceil(size.width() * ratio)),
                 static_cast<int>(std::ceil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void redraw(QImage& image, const StyleView& view) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    constexpr double kScale = 5;

    std::printf("One full redraw at scale 5 (clear + draw), microseconds of CPU time\n\n");
    std::printf("| style | view (points) | pixel ratio | median | 95th percentile |\n");
    std::printf("|---|---|---|---|---|\n");
    struct Case {
        const char* name;
        CursorStyle style;
        QSizeF size;
    };
    const Case cases[] = {
        {"enlarge", CursorStyle::enlarge, {16 * kScale, 24 * kScale}},
        {"ring", CursorStyle::ring, {30 * kScale, 30 * kScale}},
        {"crosshairRing", CursorStyle::crosshairRing, {30 * kScale, 30 * kScale}},
        {"haloRing, turning", CursorStyle::haloRing, {30 * kScale + 20, 30 * kScale + 20}},
        {"haloRing, new size", CursorStyle::haloRing, {30 * kScale + 20, 30 * kScale + 20}},
    };
    for (double ratio : {1.0, 2.0}) {
        for (const Case& c : cases) {
            auto view = makeStyleView(c.style, c.size);
            QImage image = canvas(c.size * 1.02, ratio);
            const bool newSize =
                std::string_view(c.name).find("new size") != std::string_view::npos;
            auto* halo = qobject_cast<CursorHaloRingView*>(view.get());
            int frame = 0;
            redraw(image, *view);  // warm up (and fill the halo's glow layer)
            const Timing timing = measure(newSize ? 300 : 2000, [&] {
                ++frame;
                if (halo) halo->advanceAnimation();
                // A shrink or pulse changes the size on every frame, by a little.
                if (newSize) view->setSize(c.size * (1.0 + 0.01 * (frame % 2)));
                redraw(image, *view);
            });
            std::printf("| %s | %gx%g | %g | %.0f | %.0f |\n", c.name, c.size.width(),
                        c.size.height(), ratio, timing.median, timing.p95);
        }
    }

    // The halo animating on its own timer, each tick repainted as the window would.
    const QSizeF haloSize(30 * kScale + 20, 30 * kScale + 20);
    CursorHaloRingView halo(haloSize);
    QImage image = canvas(haloSize, 1.0);
    int frames = 0;
    QObject::connect(&halo, &StyleView::needsDisplay, [&] {
        ++frames;
        redraw(image, halo);
    });
    QObject window;
    halo.moveToWindow(&window);
    const auto run = [](double duration) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(duration * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    };
    run(1.0);  // the first turn's 20 frames
    const int framesBefore = frames;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    run(seconds);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    frames -= framesBefore;
    halo.moveToWindow(nullptr);

    // The same event loop with a bare 1/30 s timer and nothing drawn: what waking up 30
    // times a second costs by itself on this machine.
    int bareTicks = 0;
    auto bare =
        std::make_unique<TimerFdRepeatingTimer>(CursorHaloRingView::kAnimationPeriod, [&] { ++bareTicks; });
    run(0.5);
    bareTicks = 0;
    const double bareCpuBefore = cpuSeconds();
    QElapsedTimer bareWall;
    bareWall.start();
    run(seconds);
    const double bareElapsed = bareWall.nsecsElapsed() / 1e9;
    const double bareCpu = cpuSeconds() - bareCpuBefore;
    bare.reset();

    std::printf(
        "\nAnimating at 30 frames a second on the event loop (pixel ratio 1); the halo\n"
        "after a first second in which its 20 frames are drawn\n\n");
    std::printf("| what | wall time | ticks per second | CPU time | CPU, %% of one core |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| halo at scale 5, each tick redrawn | %.2f s | %.2f | %.3f s | %.2f %% |\n",
                elapsed, frames / elapsed, cpu, 100.0 * cpu / elapsed);
    std::printf("| a bare 1/30 s timer, nothing drawn | %.2f s | %.2f | %.3f s | %.2f %% |\n",
                bareElapsed, bareTicks / bareElapsed, bareCpu, 100.0 * bareCpu / bareElapsed);
    return 0;
}
