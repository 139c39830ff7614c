#include "MotionCoalescer.h"

namespace Spotlark::KWinBridge {

MotionCoalescer::MotionCoalescer(std::chrono::milliseconds interval, Report report,
                                 QObject *parent)
    : QObject(parent)
    , m_interval(interval)
    , m_report(std::move(report))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MotionCoalescer::reportPending);
}

void MotionCoalescer::moved(const QPointF &position)
{
    m_pending = position;
    if (m_timer.isActive())
        return;
    const qint64 since = m_sinceReport.isValid() ? m_sinceReport.elapsed() : m_interval.count();
    if (since >= m_interval.count())
        reportPending();
    else
        m_timer.start(m_interval - std::chrono::milliseconds(since));
}

void MotionCoalescer::reportNow(const QPointF &position)
{
    m_pending = position;
    m_timer.stop();
    reportPending();
}

void MotionCoalescer::stop()
{
    m_timer.stop();
    m_pending.reset();
}

void MotionCoalescer::reportPending()
{
    if (!m_pending)
        return;
    const QPointF position = *m_pending;
    m_pending.reset();
    m_sinceReport.start();
    m_report(position);
}

} // namespace Spotlark::KWinBridge
