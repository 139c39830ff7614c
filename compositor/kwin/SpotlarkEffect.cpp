/*
 * Draws an overlay picture on top of everything the rest of KWin's paint chain has rendered, from
 * state that the bridge sets through the BridgeTarget methods. The setters store the new state
 * first and then bring what depends on it, such as the frame timer and the repaint region, into
 * line. overlayShown() is the shared test behind painting, the timer and following the pointer. A
 * motion or a timer tick only requests a repaint; the position and the animation frame are worked
 * out again when paintScreen() reaches paintOverlay(). The paint code differs between KWin 5 and 6
 * only in how a texture is uploaded and drawn.
 */
#include "SpotlarkEffect.h"

#include "BuildIdentity.h"

#if SPOTLARK_KWIN_MAJOR >= 6
#include <core/rendertarget.h>
#include <core/renderviewport.h>
#include <effect/effecthandler.h>
#include <opengl/glshader.h>
#include <opengl/glshadermanager.h>
#include <opengl/gltexture.h>
#else
#include <kwingltexture.h>
#include <kwinglutils.h>
#endif

#include <KGlobalAccel>

#include <QAction>
#include <QPainter>
#include <QVector4D>

#include <cmath>

namespace Spotlark::KWinBridge {
namespace {

// Behind KWin's own effects, so that screenshots and zoom see the overlay as part of the screen.
constexpr int chainPosition = 99;

// toAlignedRect() rounds outwards, so no fraction is cut off: x 10.4 with width 32 covers 10 to
// 43, and with the extra pixel 9 to 44.
QRect enclosing(const QRectF &rect)
{
    // One pixel more on each side: the picture's edge is filtered across fractional positions.
    return rect.toAlignedRect().adjusted(-1, -1, 1, 1);
}

} // namespace

SpotlarkEffect::SpotlarkEffect()
{
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    // A tick advances no counter. currentFrame() derives the frame from elapsed time, so late or
    // missed ticks skip frames instead of slowing the animation.
    connect(&m_frameTimer, &QTimer::timeout, this, &SpotlarkEffect::repaintOverlay);
    m_bridge = std::make_unique<Bridge>(
        *this, BridgeIdentity{QStringLiteral(SPOTLARK_APP_ID),
                              QStringLiteral("KWin " SPOTLARK_KWIN_VERSION),
                              QStringLiteral(SPOTLARK_VERSION)});
    QString error;
    // A bridge that fails to start is only logged; the effect stays loaded, with nothing to show.
    if (!m_bridge->start(error))
        qWarning("Spotlark's effect cannot serve the bridge: %s", qPrintable(error));
}

SpotlarkEffect::~SpotlarkEffect()
{
    // The bridge goes first, so it can't call back in while rest() gives back the cursor and the
    // shortcut. cursorMoved() and the shortcut's handler test m_bridge for null for this reason.
    m_bridge.reset();
    rest();
}

bool SpotlarkEffect::isActive() const
{
    // KWin leaves inactive effects out of the paint chain, so a hidden overlay costs nothing per
    // frame.
    return overlayShown();
}

int SpotlarkEffect::requestedEffectChainPosition() const
{
    return chainPosition;
}

bool SpotlarkEffect::overlayShown() const
{
    // Zero opacity counts as hidden, so a fully transparent overlay runs no timer and asks for no
    // repaints. Non-empty frames are also what makes the index from currentFrame() valid.
    return m_overlay.visible && !m_pictures.frames.isEmpty() && !m_overlay.size.isEmpty()
        && m_overlay.opacity > 0;
}

QRectF SpotlarkEffect::overlayRect(const QPointF &cursor) const
{
    // When following, the position is an offset from the cursor: cursor (500, 300) and position
    // (-8, -8) put the top left corner at (492, 292). Otherwise it is the corner itself, in global
    // coordinates.
    const QPointF corner =
        m_overlay.followsPointer ? cursor + m_overlay.position : m_overlay.position;
    return QRectF(corner, m_overlay.size);
}

int SpotlarkEffect::currentFrame() const
{
    // Also keeps a zero period out of the division below.
    if (m_pictures.period <= 0 || m_pictures.frames.size() < 2)
        return 0;
    const double shown = m_shownFor.elapsed() / 1000.0;
    // The period is seconds per frame. With 4 frames of 0.1 s, 0.75 s after the start gives step
    // 7, and 7 modulo 4 is frame 3.
    return int(std::fmod(std::floor(shown / m_pictures.period), m_pictures.frames.size()));
}

QPointF SpotlarkEffect::cursorPosition() const
{
    return KWin::effects->cursorPos();
}

void SpotlarkEffect::setListening(bool listening)
{
    m_listening = listening;
    updateMotionConnection();
}

void SpotlarkEffect::setPictures(const Pictures &pictures)
{
    m_pictures = pictures;
    // texture() notices only a changed number of frames, so without this a new set of the same
    // length would be drawn with the old textures.
    m_textures.clear();
    m_shownFor.start();
    updateFrameTimer();
    repaintOverlay();
}

void SpotlarkEffect::setOverlay(const Overlay &overlay)
{
    // Spotlark repeats whole states; the same one again changes nothing on the screen.
    if (overlay == m_overlay)
        return;
    // Only becoming visible restarts the animation; a move or an opacity change while shown keeps
    // its phase.
    if (overlay.visible && !m_overlay.visible)
        m_shownFor.start();
    // Stored before the updates below, which read it through overlayShown().
    m_overlay = overlay;
    updateMotionConnection();
    updateFrameTimer();
    repaintOverlay();
}

void SpotlarkEffect::setCursorHidden(bool hidden)
{
    // Only real changes reach KWin, which keeps hides and shows paired. rest() can therefore ask
    // for a visible cursor at any time without an unmatched show.
    if (hidden == m_cursorHidden)
        return;
    m_cursorHidden = hidden;
    if (hidden)
        KWin::effects->hideCursor();
    else
        KWin::effects->showCursor();
}

// Replaces the binding. The old one is gone before the new keys are tried, so a false return
// leaves no shortcut bound; an empty sequence just unbinds and succeeds.
bool SpotlarkEffect::setShortcut(const QKeySequence &shortcut)
{
    if (m_flash) {
        // Must come before the action is destroyed, as the service finds the registration through
        // it.
        KGlobalAccel::self()->removeAllShortcuts(m_flash.get());
        m_flash.reset();
    }
    if (shortcut.isEmpty())
        return true;
    auto flash = std::make_unique<QAction>();
    flash->setObjectName(QStringLiteral("Spotlark Flash"));
    flash->setText(QStringLiteral("Spotlark: flash the pointer"));
    // KGlobalAccel files the action under this component instead of the application's own name.
    flash->setProperty("componentName", QStringLiteral("kwin"));
    // NoAutoloading makes the given keys win over keys saved for this action earlier.
    KGlobalAccel::self()->setShortcut(flash.get(), {shortcut}, KGlobalAccel::NoAutoloading);
    // The shortcut service leaves the action without keys when another action holds them.
    if (KGlobalAccel::self()->shortcut(flash.get()) != QList<QKeySequence>{shortcut}) {
        KGlobalAccel::self()->removeAllShortcuts(flash.get());
        return false;
    }
    connect(flash.get(), &QAction::triggered, this, [this] {
        if (m_bridge)
            m_bridge->shortcutPressed();
    });
    m_flash = std::move(flash);
    return true;
}

void SpotlarkEffect::placeNextWindow(const QRect &anchor, qint64 pid)
{
    m_placer.placeNext(anchor, pid);
}

void SpotlarkEffect::stopPlacing()
{
    m_placer.cancel();
}

void SpotlarkEffect::rest()
{
    setShortcut(QKeySequence());
    setCursorHidden(false);
    // Hidden before the updates, so that they drop the motion connection, stop the timer and
    // repaint the area last covered.
    m_overlay.visible = false;
    m_listening = false;
    updateMotionConnection();
    updateFrameTimer();
    repaintOverlay();
    m_pictures = Pictures();
    m_textures.clear();
}

void SpotlarkEffect::updateMotionConnection()
{
    const bool wanted = m_listening || (overlayShown() && m_overlay.followsPointer);
    // The connection handle doubles as the state, so repeated calls neither connect twice nor
    // disconnect twice.
    if (wanted == bool(m_motion))
        return;
    if (wanted) {
        using Position = decltype(KWin::effects->cursorPos());
        // The parameter type is taken from cursorPos(), so that it fits either KWin version; the
        // signal's further arguments are dropped.
        m_motion = connect(KWin::effects, &KWin::EffectsHandler::mouseChanged, this,
                           [this](const Position &position) { cursorMoved(position); });
    } else {
        disconnect(m_motion);
        m_motion = {};
    }
}

void SpotlarkEffect::updateFrameTimer()
{
    // A period of 0.04 s gives 40 ms. The minimum of 1 matters for periods that round to 0, as a 0
    // ms timer fires on every pass of the event loop.
    if (overlayShown() && m_pictures.period > 0 && m_pictures.frames.size() > 1)
        m_frameTimer.start(std::max(1, int(std::lround(m_pictures.period * 1000))));
    else
        m_frameTimer.stop();
}

void SpotlarkEffect::cursorMoved(const QPointF &position)
{
    if (overlayShown() && m_overlay.followsPointer)
        repaintOverlay();
    if (m_bridge)
        m_bridge->cursorMoved(position);
}

void SpotlarkEffect::repaintOverlay()
{
    // Where it was painted last and where it goes now; nothing else on the screen changes.
    const QRect now = overlayShown() ? enclosing(overlayRect(cursorPosition())) : QRect();
    // When the overlay has just been hidden, the new part is empty and the old area alone is
    // repainted, which wipes it. A further call finds both empty and requests nothing.
    const QRegion region = QRegion(m_repainted) | now;
    m_repainted = now;
    if (!region.isEmpty())
        KWin::effects->addRepaint(region);
}

void SpotlarkEffect::paintWithPainter(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setOpacity(m_overlay.opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The image is stretched to the rectangle, so the overlay's size and not the picture's pixel
    // size decides how large it appears.
    painter.drawImage(rect, m_pictures.frames.at(currentFrame()));
    painter.restore();
}

KWin::GLTexture *SpotlarkEffect::texture(int frame)
{
    // Uploaded while painting, when KWin has made its OpenGL context current.
    if (m_textures.size() != size_t(m_pictures.frames.size()))
        m_textures.resize(m_pictures.frames.size());
    std::unique_ptr<KWin::GLTexture> &texture = m_textures.at(frame);
    // Each frame is uploaded when first drawn. A slot left null by a failed upload is tried again
    // at the next paint, and the caller draws nothing meanwhile.
    if (!texture) {
#if SPOTLARK_KWIN_MAJOR >= 6
        texture = KWin::GLTexture::upload(m_pictures.frames.at(frame));
#else
        texture = std::make_unique<KWin::GLTexture>(m_pictures.frames.at(frame));
#endif
        if (texture) {
            texture->setFilter(GL_LINEAR);
            texture->setWrapMode(GL_CLAMP_TO_EDGE);
        }
    }
    return texture.get();
}

void SpotlarkEffect::paintOverlay(const TextureDrawer &drawTexture)
{
    if (!overlayShown())
        return;
    const QRectF rect = overlayRect(cursorPosition());
    // The cursor may have moved since the repaint was requested. Recording what is really painted
    // lets the next repaintOverlay() clear the right place.
    m_repainted = enclosing(rect);
    if (KWin::effects->isOpenGLCompositing()) {
        if (KWin::GLTexture *frame = texture(currentFrame())) {
            // The pictures are premultiplied.
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // With premultiplied colour the opacity must scale all four channels: at 0.5, opaque
            // white adds 0.5 and keeps half of what lies below.
            drawTexture(*frame, rect, QVector4D(1, 1, 1, 1) * float(m_overlay.opacity));
            glDisable(GL_BLEND);
        }
    } else if (QPainter *painter = KWin::effects->scenePainter()) {
        paintWithPainter(*painter, rect);
    }
}

#if SPOTLARK_KWIN_MAJOR >= 6

void SpotlarkEffect::paintScreen(const KWin::RenderTarget &renderTarget,
                                 const KWin::RenderViewport &viewport, int mask,
                                 const QRegion &region, KWin::Output *screen)
{
    KWin::effects->paintScreen(renderTarget, viewport, mask, region, screen);
    paintOverlay([&](KWin::GLTexture &frame, const QRectF &rect, const QVector4D &modulation) {
        // Logical units become the target's pixels here; the translation and the rendered size
        // must both use them.
        const QRectF target = viewport.mapToRenderTarget(rect);
        KWin::ShaderBinder binder(KWin::ShaderTrait::MapTexture | KWin::ShaderTrait::Modulate
                                  | KWin::ShaderTrait::TransformColorspace);
        // The pictures are taken as sRGB and converted to the colours of the output being painted.
        binder.shader()->setColorspaceUniforms(KWin::ColorDescription::sRGB,
                                               renderTarget.colorDescription(),
                                               KWin::RenderingIntent::Perceptual);
        QMatrix4x4 mvp = viewport.projectionMatrix();
        mvp.translate(target.x(), target.y());
        binder.shader()->setUniform(KWin::GLShader::Mat4Uniform::ModelViewProjectionMatrix, mvp);
        binder.shader()->setUniform(KWin::GLShader::Vec4Uniform::ModulationConstant, modulation);
        frame.render(target.size());
    });
}

#else

void SpotlarkEffect::paintScreen(int mask, const QRegion &region, KWin::ScreenPaintData &data)
{
    KWin::effects->paintScreen(mask, region, data);
    paintOverlay([&](KWin::GLTexture &frame, const QRectF &rect, const QVector4D &modulation) {
        const qreal scale = KWin::effects->renderTargetScale();
        // Rounded to whole pixels: at scale 1.5, x 10.5 becomes 16 and width 33 becomes 50.
        const QRect target(std::lround(rect.x() * scale), std::lround(rect.y() * scale),
                           std::lround(rect.width() * scale), std::lround(rect.height() * scale));
        KWin::ShaderBinder binder(KWin::ShaderTrait::MapTexture | KWin::ShaderTrait::Modulate);
        QMatrix4x4 mvp = data.projectionMatrix();
        mvp.translate(target.x(), target.y());
        binder.shader()->setUniform(KWin::GLShader::ModelViewProjectionMatrix, mvp);
        binder.shader()->setUniform(KWin::GLShader::ModulationConstant, modulation);
        frame.bind();
        // The rectangle starts at the origin because the matrix already moves it into place.
        frame.render(QRect(QPoint(), target.size()), 1);
        frame.unbind();
    });
}

#endif

} // namespace Spotlark::KWinBridge
