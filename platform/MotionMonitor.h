#pragma once

#include <QObject>
#include <QPointF>

#include "platform/Clock.h"

namespace spotlark {

// Tells a sleeping pointer sampler when the pointer moves, so that nothing needs to run 120
// times a second while it rests. Main thread only; signals arrive from the event loop.
class MotionMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the display cannot report device motion; then nothing is ever emitted and the
    // sampler must keep running.
    virtual bool isAvailable() const = 0;

    // Reports device motion through rawMotion(), and the pointer's position through
    // pointerSampled() every `samplePeriod` seconds, until stopWatching(). The periodic
    // sample catches what devices do not report: a pointer moved by a program (a warp). It is
    // done here rather than by the sampler's own timer so that a platform can answer it with
    // a single wake-up.
    virtual void startWatching(Duration samplePeriod) = 0;
    virtual void stopWatching() = 0;

    // True for a monitor that reports every move of the pointer, a program's as well as a
    // device's, with its position, through pointerMoved(): then nothing needs to sample the
    // pointer. Such a monitor emits neither of the other signals and has no use for
    // startWatching()'s period.
    virtual bool reportsEveryMove() const { return false; }

signals:
    // A mouse, touchpad or other device moved the pointer.
    void rawMotion();
    // The pointer's global position in points (origin at the bottom-left corner of the
    // primary screen, y growing upwards), as PointerSource reports it.
    void pointerSampled(QPointF position);
    // The pointer moved, by whatever means; its new position, as PointerSource reports it. Only
    // from a monitor that reportsEveryMove(), while watching. Moves close together may come as
    // one report of the latest position.
    void pointerMoved(QPointF position);
};

}  // namespace spotlark
