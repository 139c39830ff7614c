#pragma once

// PlaceNextWindow in KWin: waits a moment for the next top-level window of Spotlark's process
// and moves it beside the anchor by the rule Spotlark's panel follows on X11. Nothing is
// connected to KWin while no request waits.

#include <QObject>
#include <QRect>
#include <QTimer>

namespace KWin {
class EffectWindow;
}

namespace Spotlark::KWinBridge {

class NextWindowPlacer final : public QObject
{
    Q_OBJECT

public:
    NextWindowPlacer();

    // Replaces any request waiting; `pid` 0 moves nothing.
    void placeNext(const QRect &anchor, qint64 pid);
    void cancel();

private:
    void windowAdded(KWin::EffectWindow *window);

    QTimer m_expiry;
    QMetaObject::Connection m_added;
    QRect m_anchor;
    qint64 m_pid = 0;
};

} // namespace Spotlark::KWinBridge
