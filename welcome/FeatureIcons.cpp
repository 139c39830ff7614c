/*
 * Turns symbol names into icons in the palette's highlight colour. A name is looked up in a table
 * that pairs it with a drawing function and, for some, a theme icon; the theme's icon is preferred
 * where the theme has it and is recoloured, otherwise the drawing is painted onto a transparent
 * square. One name bypasses the table and gives the program's own icon.
 */
#include "welcome/FeatureIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "panel/AppIcon.h"

namespace spotlark {
namespace {

// The drawings below use fixed coordinates on this 64 by 64 grid, so changing the size alone would
// crop them or leave them off centre.
constexpr int kCanvas = 64;

using Drawing = void (*)(QPainter&, const QColor&);

void drawTarget(QPainter& painter, const QColor& color) {
    painter.setPen(QPen(color, 5));
    // Pens are centred on the outline: radius 27 with a 5 wide pen reaches 29.5 from the centre,
    // just inside the canvas. Without a brush yet, both rings stay hollow.
    painter.drawEllipse(QPointF(32, 32), 27, 27);
    painter.drawEllipse(QPointF(32, 32), 15, 15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(32, 32), 5, 5);
}

void drawEyeSlash(QPainter& painter, const QColor& color) {
    QPainterPath eye;
    eye.moveTo(4, 32);
    // A quadratic curve goes only halfway to its control point: between ends at y 32, control
    // points at 6 and 58 put the lids at 19 and 45.
    eye.quadTo(32, 6, 60, 32);
    eye.quadTo(32, 58, 4, 32);
    painter.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(eye);
    // Set only after the outline is drawn, or the whole eye would be filled.
    painter.setBrush(color);
    painter.drawEllipse(QPointF(32, 32), 7, 7);
    painter.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 56), QPointF(54, 8));
}

void drawSliders(QPainter& painter, const QColor& color) {
    painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    const double knobs[] = {42, 20, 34};
    for (int row = 0; row < 3; ++row) {
        // The rows lie at y 14, 32 and 50; the knob loop repeats this formula and must stay in
        // step with it.
        const double y = 14 + row * 18;
        painter.drawLine(QPointF(6, y), QPointF(58, y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int row = 0; row < 3; ++row) painter.drawEllipse(QPointF(knobs[row], 14 + row * 18), 7, 7);
}

void drawMoon(QPainter& painter, const QColor& color) {
    QPainterPath disc;
    disc.addEllipse(QPointF(28, 36), 22, 22);
    QPainterPath bite;
    bite.addEllipse(QPointF(42, 26), 18, 18);
    // Cutting the second circle out of the disc leaves a crescent open to the upper right, where
    // the two letters go.
    painter.fillPath(disc.subtracted(bite), color);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(40, 0, 24, 24), Qt::AlignCenter, QStringLiteral("z"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(QRectF(50, 18, 14, 14), Qt::AlignCenter, QStringLiteral("z"));
}

void drawKeyboard(QPainter& painter, const QColor& color) {
    painter.setPen(QPen(color, 4));
    painter.drawRoundedRect(QRectF(4, 14, 56, 36), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int row = 0; row < 2; ++row) {
        // Keys start at x 11, 20.5, 30, 39.5 and 49, in rows at y 20 and 29; the wide bar below
        // them begins at 39.
        for (int key = 0; key < 5; ++key)
            painter.drawRect(QRectF(11 + key * 9.5, 20 + row * 9, 5, 5));
    }
    painter.drawRoundedRect(QRectF(18, 39, 28, 5), 2, 2);
}

QIcon drawn(Drawing draw, const QColor& color) {
    QPixmap pixmap(kCanvas, kCanvas);
    // A new pixmap has undefined content, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, color);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

// A theme's icon in the accent colour, as the drawn ones are: its shape, one colour.
QIcon tinted(const QIcon& icon, const QColor& color) {
    QPixmap pixmap = icon.pixmap(QSize(kCanvas, kCanvas));
    // An icon that yields no picture is passed on uncoloured, as there is nothing to paint on.
    if (pixmap.isNull()) return icon;
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha already there and replaces the colour: a half-transparent edge
    // pixel becomes half-transparent accent, so smooth edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return QIcon(pixmap);
}

// Every entry needs a drawing, even one with a theme name, because the theme may lack that icon.
struct Symbol {
    const char* name;
    const char* themeName;  // empty: the freedesktop names have nothing that fits
    Drawing draw;
};

constexpr Symbol kSymbols[] = {
    {"target", "", drawTarget},
    {"eye.slash", "", drawEyeSlash},
    {"slider.horizontal.3", "", drawSliders},
    {"moon.zzz.fill", "weather-clear-night", drawMoon},
    {"keyboard", "input-keyboard", drawKeyboard},
};

}  // namespace

QIcon featureIcon(const QString& symbol, const QPalette& palette) {
    // The pointer with rays is Spotlark's own icon.
    if (symbol == QLatin1String("cursorarrow.rays")) return appIcon();
    for (const Symbol& known : kSymbols) {
        // Names must match exactly, including case.
        if (symbol != QLatin1String(known.name)) continue;
        const QColor accent = palette.color(QPalette::Highlight);
        const QString themeName = QString::fromLatin1(known.themeName);
        if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
            return tinted(QIcon::fromTheme(themeName), accent);
        return drawn(known.draw, accent);
    }
    // An unknown symbol gives a null icon, which the caller can test with isNull().
    return {};
}

}  // namespace spotlark
