#pragma once

// The KWin effect: draws the pictures Spotlark hands it at KWin's own cursor position in every
// frame it paints, hides and shows the cursor, reports motion, binds the flash shortcut and
// places Spotlark's next window, all on the bridge's behalf. One source for KWin 5.27 and KWin 6; the paint API differs.

#include "Bridge.h"
#include "NextWindowPlacer.h"

#if SPOTLARK_KWIN_MAJOR >= 6
#include <effect/effect.h>
#else
#include <kwineffects.h>
#endif

#include <QElapsedTimer>
#include <QTimer>
#include <QVector4D>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace KWin {
class GLTexture;
}

namespace Spotlark::KWinBridge {

class SpotlarkEffect final : public KWin::Effect, public BridgeTarget
{
    Q_OBJECT

public:
    SpotlarkEffect();
    ~SpotlarkEffect() override;

    bool isActive() const override;
    int requestedEffectChainPosition() const override;

#if SPOTLARK_KWIN_MAJOR >= 6
    void paintScreen(const KWin::RenderTarget &renderTarget, const KWin::RenderViewport &viewport,
                     int mask, const QRegion &region, KWin::Output *screen) override;
#else
    void paintScreen(int mask, const QRegion &region, KWin::ScreenPaintData &data) override;
#endif

private:
    QPointF cursorPosition() const override;
    void setListening(bool listening) override;
    void setPictures(const Pictures &pictures) override;
    void setOverlay(const Overlay &overlay) override;
    void setCursorHidden(bool hidden) override;
    bool setShortcut(const QKeySequence &shortcut) override;
    void placeNextWindow(const QRect &anchor, qint64 pid) override;
    void stopPlacing() override;
    void rest() override;

    bool overlayShown() const;
    QRectF overlayRect(const QPointF &cursor) const;
    int currentFrame() const;
    void cursorMoved(const QPointF &position);
    void updateMotionConnection();
    void updateFrameTimer();
    void repaintOverlay();
    // Draws a frame's texture into a rectangle (global logical units), its colour multiplied
    // by the modulation, with KWin's OpenGL API of the version built against.
    using TextureDrawer =
        std::function<void(KWin::GLTexture &, const QRectF &, const QVector4D &modulation)>;
    void paintOverlay(const TextureDrawer &drawTexture);
    void paintWithPainter(QPainter &painter, const QRectF &rect);
    KWin::GLTexture *texture(int frame);

    std::unique_ptr<Bridge> m_bridge;
    Pictures m_pictures;
    Overlay m_overlay;
    std::vector<std::unique_ptr<KWin::GLTexture>> m_textures;
    QElapsedTimer m_shownFor;
    QTimer m_frameTimer;
    QRect m_repainted;
    QMetaObject::Connection m_motion;
    bool m_listening = false;
    bool m_cursorHidden = false;
    std::unique_ptr<QAction> m_flash;
    NextWindowPlacer m_placer;
};

} // namespace Spotlark::KWinBridge
