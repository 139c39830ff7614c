#include "MotionCoalescer.h"

namespace Spotlark::KWinBridge {
namespace {

std::chrono::milliseconds timeout(MotionCoalescer::Clock::duration duration)
{
    return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

} // namespace

MotionCoalescer::MotionCoalescer(Report report, QObject *parent)
    : QObject(parent)
    , m_report(std::move(report))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MotionCoalescer::due);
}

void MotionCoalescer::start(const QPointF &position, Clock::duration interval, bool everyMotion)
{
    m_timer.stop();
    m_interval = interval;
    m_timeout = timeout(interval);
    m_everyMotion = everyMotion;
    const Clock::time_point now = Clock::now();
    // A cursor that never moves rests from here on.
    m_last = Motion{position, now};
    deliver(now, false);
    if (!everyMotion)
        m_timer.start(m_timeout);
}

void MotionCoalescer::change(Clock::duration interval, bool everyMotion)
{
    m_timer.stop();
    m_interval = interval;
    m_timeout = timeout(interval);
    m_everyMotion = everyMotion;
    const Clock::time_point now = Clock::now();
    if (everyMotion) {
        // Reports of every motion never tell of a rest: once only rests are wanted again, the
        // cursor's rest has to be reported anew.
        m_resting = false;
        if (m_unreported)
            scheduleReport(now);
    } else if (!m_resting) {
        scheduleRest(now);
    }
}

void MotionCoalescer::moved(const QPointF &position)
{
    // Stamped as it arrives: the report may leave up to an interval later, and its age must
    // tell when the cursor got here, not when Spotlark heard of it.
    const Clock::time_point now = Clock::now();
    m_last = Motion{position, now};
    m_unreported = true;
    if (m_everyMotion) {
        if (!m_timer.isActive())
            scheduleReport(now);
        return;
    }
    if (m_resting)
        deliver(now, false);
    // Each motion puts the rest off by a whole interval.
    m_timer.start(m_timeout);
}

void MotionCoalescer::stop()
{
    m_timer.stop();
}

void MotionCoalescer::scheduleReport(Clock::time_point now)
{
    const Clock::time_point due = m_lastReport + m_interval;
    if (due <= now)
        deliver(now, false);
    else
        m_timer.start(timeout(due - now));
}

void MotionCoalescer::scheduleRest(Clock::time_point now)
{
    const Clock::time_point due = m_last.reached + m_interval;
    if (due <= now)
        deliver(now, true);
    else
        m_timer.start(timeout(due - now));
}

void MotionCoalescer::due()
{
    // Either the report that waited for the interval, or the rest.
    deliver(Clock::now(), !m_everyMotion);
}

void MotionCoalescer::deliver(Clock::time_point now, bool resting)
{
    m_lastReport = now;
    m_unreported = false;
    m_resting = resting;
    m_report(m_last.position, now - m_last.reached, resting);
}

} // namespace Spotlark::KWinBridge
