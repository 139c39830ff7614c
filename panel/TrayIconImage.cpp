/*
 * Builds tray icons by replacing colour strings in the text of the application icon's SVG, and
 * judges which form suits a tray. On trays whose background can be sampled, the path is picture to
 * backgroundAround(), its colour to trayIconVariantFor(), and the variant to trayIcon().
 * symbolicTrayIcon() takes its colour from the caller instead.
 */
#include "panel/TrayIconImage.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "panel/AppIcon.h"

namespace spotlark {
namespace {

// The application icon's own colours (data/icons/spotlark.svg).
constexpr char kArrowFill[] = "#1c1c1c";
constexpr char kArrowOutline[] = "#ffffff";
constexpr char kRays[] = "#3584e4";
constexpr double kEnoughContrast = 3.0;

// Undoes the sRGB gamma per channel, then weights the channels by how bright the eye sees them: 0
// for black, 1 for white.
double relativeLuminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The order of the arguments does not matter. The 0.05 keeps black from dividing by zero: white on
// black gives 1.05 / 0.05 = 21.
double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The application icon with its colours replaced.
QIcon recoloured(const QList<std::pair<QString, QString>>& replacements) {
    QString svg = QString::fromUtf8(appIconSvg());
    for (const auto& [from, to] : replacements) svg.replace(from, to);
    return iconFromSvg(svg.toUtf8());
}

// The quotes confine a match to a whole attribute value; a colour spelled differently in the SVG,
// even in letter case, stays unchanged.
QString quoted(const char* colour) {
    return QStringLiteral("\"%1\"").arg(QLatin1String(colour));
}

}  // namespace

// On white the arrow reaches about 17:1, so dark; on black about 1.2:1, so light. An invalid
// colour, as from a null picture, counts as black.
TrayIconVariant trayIconVariantFor(const QColor& background) {
    return contrastRatio(QColor(QLatin1String(kArrowFill)), background) >= kEnoughContrast
               ? TrayIconVariant::dark
               : TrayIconVariant::light;
}

QIcon trayIcon(TrayIconVariant variant) {
    if (variant == TrayIconVariant::dark) return appIcon();
    // A light outline would vanish on a dark tray; the light arrow needs none.
    return recoloured({{quoted(kArrowFill), QStringLiteral("\"#f6f5f4\"")},
                       {quoted(kArrowOutline), QStringLiteral("\"none\"")},
                       {quoted(kRays), QStringLiteral("\"#99c1f1\"")}});
}

QIcon symbolicTrayIcon(const QColor& colour) {
    const QString one = QStringLiteral("\"%1\"").arg(colour.name());
    return recoloured({{quoted(kArrowFill), one},
                       {quoted(kArrowOutline), QStringLiteral("\"none\"")},
                       {quoted(kRays), one}});
}

QColor backgroundAround(const QImage& picture) {
    if (picture.isNull()) return {};
    QHash<QRgb, int> counts;
    const int right = picture.width() - 1;
    const int bottom = picture.height() - 1;
    for (int x = 0; x <= right; ++x) {
        ++counts[picture.pixel(x, 0)];
        ++counts[picture.pixel(x, bottom)];
    }
    // The corners were counted with the rows, so the columns skip them.
    for (int y = 1; y < bottom; ++y) {
        ++counts[picture.pixel(0, y)];
        ++counts[picture.pixel(right, y)];
    }
    QRgb mostFrequent = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            mostFrequent = it.key();
        }
    }
    return QColor::fromRgb(mostFrequent);
}

}  // namespace spotlark
