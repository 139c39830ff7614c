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

// KWin 6 tells of a window's own changes on the window, 5.27 on the effects handler.
#if SPOTLARK_KWIN_MAJOR >= 6
using WindowSignals = KWin::EffectWindow;
WindowSignals *windowSignals(KWin::EffectWindow *window)
{
    return window;
}
#else
using WindowSignals = KWin::EffectsHandler;
WindowSignals *windowSignals(KWin::EffectWindow *)
{
    return KWin::effects;
}
#endif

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
    connect(&m_expiry, &QTimer::timeout, this, &NextWindowPlacer::stopWaiting);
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
    stopWaiting();
    release();
}

void NextWindowPlacer::stopWaiting()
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
    stopWaiting();
    hold(window);
    place();
}

void NextWindowPlacer::hold(KWin::EffectWindow *window)
{
    m_held = window;
    WindowSignals *source = windowSignals(window);
    m_holding = {
        connect(source, &WindowSignals::windowFrameGeometryChanged, this,
                &NextWindowPlacer::frameChanged),
        // Whatever the user does with the window by hand is not undone.
        connect(source, &WindowSignals::windowStartUserMovedResized, this,
                &NextWindowPlacer::letGoOf),
        connect(KWin::effects, &KWin::EffectsHandler::windowClosed, this,
                &NextWindowPlacer::letGoOf),
    };
}

void NextWindowPlacer::place()
{
    const QSize size = m_held->frameGeometry().toAlignedRect().size();
    m_placed = QRect(spotlark::panelPosition(m_anchor, size, screenAreas()), size);
    KWin::effects->moveWindow(m_held, m_placed.topLeft());
}

void NextWindowPlacer::frameChanged(KWin::EffectWindow *window)
{
    if (window != m_held)
        return;
    const QRect frame = window->frameGeometry().toAlignedRect();
    if (frame == m_placed)
        return; // the plugin's own move
    // Moved, not resized: someone else wants it elsewhere.
    if (frame.size() == m_placed.size()) {
        release();
        return;
    }
    place();
}

void NextWindowPlacer::letGoOf(KWin::EffectWindow *window)
{
    if (window == m_held)
        release();
}

void NextWindowPlacer::release()
{
    for (const auto &connection : m_holding)
        disconnect(connection);
    m_holding.clear();
    m_held = nullptr;
}

} // namespace Spotlark::KWinBridge
