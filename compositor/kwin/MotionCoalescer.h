#pragma once

// Decides when PointerMoved goes out, in SetListening's two ways:
// - every motion: at most one report per interval, each carrying the latest position and how
//   long ago the cursor reached it, and the last position of a burst always reported once the
//   interval has passed;
// - rests: the first motion after a rest at once, and the rest once the cursor has not moved for
//   the interval, nothing in between. A motion then costs a time stamp and the restart of one
//   single-shot timer, so a cursor that keeps moving wakes nothing.

#include <QObject>
#include <QPointF>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Spotlark::KWinBridge {

class MotionCoalescer final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    // `age`: the time since the cursor reached `position`; `resting`: it has stopped there.
    using Report = std::function<void(const QPointF &position, Clock::duration age, bool resting)>;
    explicit MotionCoalescer(Report report, QObject *parent = nullptr);

    // Reports `position`, reached now, at once, whatever the last report's time.
    void start(const QPointF &position, Clock::duration interval, bool everyMotion);
    // Sends nothing by itself, but where Spotlark would otherwise miss part of the cursor's
    // way: motion the rests left unreported goes out by the new interval when every motion is
    // wanted, and a cursor that has not moved for the new interval is reported resting at once
    // when only rests are. What waits obeys the new interval.
    void change(Clock::duration interval, bool everyMotion);
    void moved(const QPointF &position);
    // Forgets what is not yet reported.
    void stop();

private:
    struct Motion
    {
        QPointF position;
        Clock::time_point reached;
    };

    void scheduleReport(Clock::time_point now);
    void scheduleRest(Clock::time_point now);
    void due();
    void deliver(Clock::time_point now, bool resting);

    Report m_report;
    QTimer m_timer;
    Clock::duration m_interval{};
    // The interval as the timer counts it, rounded up: a report must not leave early.
    std::chrono::milliseconds m_timeout{};
    bool m_everyMotion = true;
    // Where the cursor last got to, or where it was when listening started, if it has not
    // moved since.
    Motion m_last;
    Clock::time_point m_lastReport;
    // The cursor moved after the last report.
    bool m_unreported = false;
    // The last report told of a rest, and the cursor has not moved since.
    bool m_resting = false;
};

} // namespace Spotlark::KWinBridge
