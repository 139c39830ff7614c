#pragma once

// Bounds the rate of PointerMoved: at most one report per interval, each carrying the latest
// position, and the last position of a burst always reported once the interval has passed.

#include <QElapsedTimer>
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
    using Report = std::function<void(const QPointF &)>;
    MotionCoalescer(std::chrono::milliseconds interval, Report report, QObject *parent = nullptr);

    void moved(const QPointF &position);
    // Reports `position` at once, whatever the last report's time.
    void reportNow(const QPointF &position);
    // Forgets a position not yet reported.
    void stop();

private:
    void reportPending();

    std::chrono::milliseconds m_interval;
    Report m_report;
    QTimer m_timer;
    QElapsedTimer m_sinceReport;
    std::optional<QPointF> m_pending;
};

} // namespace Spotlark::KWinBridge
