#include "MotionCoalescer.h"

namespace Spotlark::KWinBridge {

MotionCoalescer::MotionCoalescer(Clock::duration interval, Report report, QObject *parent)
    : QObject(parent)
    , m_interval(interval)
    , m_report(std::move(report))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MotionCoalescer::reportPending);
}

void MotionCoalescer::setInterval(Clock::duration interval)
{
    m_interval = interval;
    if (m_timer.isActive()) {
        m_timer.stop();
        schedule();
    }
}

void MotionCoalescer::moved(const QPointF &position)
{
    // Stamped as it arrives: the report may leave up to an interval later, and its age must
    // tell when the cursor got here, not when Spotlark heard of it.
    m_pending = Motion{position, Clock::now()};
    if (!m_timer.isActive())
        schedule();
}

void MotionCoalescer::reportNow(const QPointF &position)
{
    m_timer.stop();
    m_pending.reset();
    const Clock::time_point now = Clock::now();
    deliver(Motion{position, now}, now);
}

void MotionCoalescer::stop()
{
    m_timer.stop();
    m_pending.reset();
}

void MotionCoalescer::schedule()
{
    if (!m_pending)
        return;
    const Clock::time_point now = Clock::now();
    const Clock::duration since = m_lastReport ? now - *m_lastReport : m_interval;
    if (since >= m_interval) {
        reportPending();
        return;
    }
    // Rounded up: a timer in whole milliseconds must not let a report out early.
    m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(m_interval - since));
}

void MotionCoalescer::reportPending()
{
    if (!m_pending)
        return;
    const Motion motion = *m_pending;
    m_pending.reset();
    deliver(motion, Clock::now());
}

void MotionCoalescer::deliver(const Motion &motion, Clock::time_point now)
{
    m_lastReport = now;
    m_report(motion.position, now - motion.reached);
}

} // namespace Spotlark::KWinBridge
