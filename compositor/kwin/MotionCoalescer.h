#pragma once

// Bounds the rate of PointerMoved: at most one report per interval, each carrying the latest
// position and how long ago the cursor reached it, and the last position of a burst always
// reported once the interval has passed.

#include <QObject>
#include <QPointF>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace Spotlark::KWinBridge {

class MotionCoalescer final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    // `age`: the time since the cursor reached `position`.
    using Report = std::function<void(const QPointF &position, Clock::duration age)>;
    MotionCoalescer(Clock::duration interval, Report report, QObject *parent = nullptr);

    // A report waiting goes out by the new interval, counted from the last report.
    void setInterval(Clock::duration interval);
    void moved(const QPointF &position);
    // Reports `position`, reached now, at once, whatever the last report's time.
    void reportNow(const QPointF &position);
    // Forgets a position not yet reported.
    void stop();

private:
    struct Motion
    {
        QPointF position;
        Clock::time_point reached;
    };

    void schedule();
    void reportPending();
    void deliver(const Motion &motion, Clock::time_point now);

    Clock::duration m_interval;
    Report m_report;
    QTimer m_timer;
    std::optional<Clock::time_point> m_lastReport;
    std::optional<Motion> m_pending;
};

} // namespace Spotlark::KWinBridge
