#include "NextWindowPlacer.h"

#include "panel/PanelPlacement.h"

#if SPOTLARK_KWIN_MAJOR >= 6
#include <core/output.h>
#include <effect/effecthandler.h>
#include <effect/effectwindow.h>
#else
#include <kwineffects.h>
#endif

namespace Spotlark::KWinBridge {
namespace {

using namespace std::chrono_literals;

// Spotlark shows its window right after the request; anything later is another window.
constexpr auto waitForWindow = 2s;

// Every output with the room a window may take on it.
QList<spotlark::ScreenArea> screenAreas()
{
    QList<spotlark::ScreenArea> areas;
    const auto desktop = KWin::effects->currentDesktop();
    for (const auto *screen : KWin::effects->screens()) {
        areas.append({screen->geometry(),
                      KWin::effects->clientArea(KWin::MaximizeArea, screen, desktop).toAlignedRect()});
    }
    return areas;
}

} // namespace

NextWindowPlacer::NextWindowPlacer()
{
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(waitForWindow);
    connect(&m_expiry, &QTimer::timeout, this, &NextWindowPlacer::cancel);
}

void NextWindowPlacer::placeNext(const QRect &anchor, qint64 pid)
{
    cancel();
    m_anchor = anchor;
    m_pid = pid;
    m_added = connect(KWin::effects, &KWin::EffectsHandler::windowAdded, this,
                      &NextWindowPlacer::windowAdded);
    m_expiry.start();
}

void NextWindowPlacer::cancel()
{
    disconnect(m_added);
    m_added = {};
    m_expiry.stop();
    m_pid = 0;
}

void NextWindowPlacer::windowAdded(KWin::EffectWindow *window)
{
    // The process is the Wayland connection's, which no client can claim falsely; an X11
    // window's is only what its client wrote into a property.
    if (m_pid == 0 || window->pid() != m_pid || !window->isWaylandClient()
        || window->isPopupWindow() || window->isDeleted())
        return;
    const QRect anchor = m_anchor;
    cancel();
    const QSize size = window->frameGeometry().toAlignedRect().size();
    KWin::effects->moveWindow(window, spotlark::panelPosition(anchor, size, screenAreas()));
}

} // namespace Spotlark::KWinBridge
