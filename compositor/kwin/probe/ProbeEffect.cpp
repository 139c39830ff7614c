// Test-only effect, never installed: tells the tests whether KWin's cursor is hidden, how
// many frames KWin painted and where the windows are, moves windows as a script would, and on
// KWin 6 (which composites with QPainter where there is no GPU, and has no screenshot service
// then) writes the next composited frame to a file, with where the cursor is drawn in it beside
// it: such frames include the cursor.

#if SPOTLARK_KWIN_MAJOR >= 6
#include <core/rendertarget.h>
#include <core/renderviewport.h>
#include <effect/effect.h>
#include <effect/effecthandler.h>
#include <effect/effectwindow.h>
#else
#include <kwineffects.h>
#endif

#include <QDBusConnection>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

namespace Spotlark::KWinProbe {

class ProbeEffect final : public KWin::Effect
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.spotlark.KWinProbe")

public:
    ProbeEffect()
    {
        QDBusConnection::sessionBus().registerObject(QStringLiteral("/example/spotlark/KWinProbe"), this,
                                                     QDBusConnection::ExportScriptableSlots);
    }
    ~ProbeEffect() override
    {
        QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/example/spotlark/KWinProbe"));
    }

    bool isActive() const override { return m_counting || !m_path.isEmpty(); }
    // First in the chain, so it sees what every other effect painted.
    int requestedEffectChainPosition() const override { return 0; }

#if SPOTLARK_KWIN_MAJOR >= 6
    void paintScreen(const KWin::RenderTarget &renderTarget, const KWin::RenderViewport &viewport,
                     int mask, const QRegion &region, KWin::Output *screen) override
    {
        KWin::effects->paintScreen(renderTarget, viewport, mask, region, screen);
        countFrame();
        m_frame = m_path.isEmpty() ? nullptr : renderTarget.image();
        if (m_frame)
            m_cursorArea = drawnCursorArea();
    }

    void postPaintScreen() override
    {
        KWin::effects->postPaintScreen();
        if (m_frame && !m_path.isEmpty()) {
            const QString partial = m_path + QStringLiteral(".partial");
            // Written before the frame appears, so a reader of the frame finds it.
            QFile cursor(m_path + QStringLiteral(".cursor"));
            if (cursor.open(QIODevice::WriteOnly | QIODevice::Truncate) && !m_cursorArea.isEmpty())
                cursor.write(QStringLiteral("%1 %2 %3 %4\n")
                                 .arg(m_cursorArea.x()).arg(m_cursorArea.y())
                                 .arg(m_cursorArea.width()).arg(m_cursorArea.height())
                                 .toLatin1());
            cursor.close();
            m_frame->convertToFormat(QImage::Format_RGB888).save(partial, "PPM");
            QFile::rename(partial, m_path);
            m_path.clear();
        }
        m_frame = nullptr;
    }

    // Where the frame being painted shows the cursor; empty while it is hidden.
    static QRect drawnCursorArea()
    {
        if (KWin::effects->isCursorHidden())
            return {};
        const KWin::PlatformCursorImage cursor = KWin::effects->cursorImage();
        return QRectF(KWin::effects->cursorPos() - cursor.hotSpot(),
                      cursor.image().deviceIndependentSize())
            .toAlignedRect();
    }
#else
    void paintScreen(int mask, const QRegion &region, KWin::ScreenPaintData &data) override
    {
        KWin::effects->paintScreen(mask, region, data);
        countFrame();
    }
#endif

public Q_SLOTS:
    Q_SCRIPTABLE bool CursorHidden() const { return KWin::effects->isCursorHidden(); }

    // Writes the next full frame to `path` as a PPM picture, and where it shows the cursor
    // to `path`.cursor ("x y width height", empty while hidden); false where this KWin cannot.
    Q_SCRIPTABLE bool Capture(const QString &path)
    {
#if SPOTLARK_KWIN_MAJOR >= 6
        if (KWin::effects->isOpenGLCompositing())
            return false;
        m_path = path;
        KWin::effects->addRepaintFull();
        return true;
#else
        Q_UNUSED(path)
        return false;
#endif
    }

    // Starts counting the frames KWin paints, from 0. (This KWin repaints whole frames where
    // there is no GPU, so the frames tell when it repaints, not where.)
    Q_SCRIPTABLE void StartCounting()
    {
        m_counting = true;
        m_frames = 0;
    }

    Q_SCRIPTABLE int CountedFrames() const { return m_frames; }

    // Moves the windows of that caption as a script or another effect would.
    Q_SCRIPTABLE void MoveWindow(const QString &caption, int x, int y)
    {
        for (KWin::EffectWindow *window : KWin::effects->stackingOrder()) {
            if (!window->isDeleted() && window->caption() == caption)
                KWin::effects->moveWindow(window, QPoint(x, y));
        }
    }

    // The windows from bottom to top, as a JSON array of {caption, pid, x, y, width, height,
    // active, popup}: the frame's geometry in global logical units.
    Q_SCRIPTABLE QString Windows() const
    {
        QJsonArray windows;
        for (const KWin::EffectWindow *window : KWin::effects->stackingOrder()) {
            if (window->isDeleted())
                continue;
            const QRect frame = window->frameGeometry().toAlignedRect();
            windows.append(QJsonObject{
                {QStringLiteral("caption"), window->caption()},
                {QStringLiteral("pid"), qint64(window->pid())},
                {QStringLiteral("x"), frame.x()},
                {QStringLiteral("y"), frame.y()},
                {QStringLiteral("width"), frame.width()},
                {QStringLiteral("height"), frame.height()},
                {QStringLiteral("active"), window == KWin::effects->activeWindow()},
                {QStringLiteral("popup"), window->isPopupWindow()},
            });
        }
        return QString::fromUtf8(QJsonDocument(windows).toJson(QJsonDocument::Compact));
    }

private:
    void countFrame()
    {
        if (m_counting)
            ++m_frames;
    }

    bool m_counting = false;
    int m_frames = 0;
    QString m_path;
#if SPOTLARK_KWIN_MAJOR >= 6
    QImage *m_frame = nullptr;
    QRect m_cursorArea;
#endif
};

} // namespace Spotlark::KWinProbe

namespace KWin {
KWIN_EFFECT_FACTORY(Spotlark::KWinProbe::ProbeEffect, "metadata.json")
}

#include "ProbeEffect.moc"
