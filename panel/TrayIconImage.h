#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

namespace spotlark {

// Spotlark's tray icon in the form that stays visible where it is shown.
enum class TrayIconVariant {
    dark,   // the application icon: a dark arrow, for light trays
    light,  // a light arrow with light rays, for dark trays such as tint2's black panel
};

// The variant whose arrow stands out from `background` (a contrast ratio of at least 3:1).
TrayIconVariant trayIconVariantFor(const QColor& background);

QIcon trayIcon(TrayIconVariant variant);

// The icon in one colour, for StatusNotifierItem hosts, whose panels draw their icons in
// their text colour: `colour` is the desktop's text colour.
QIcon symbolicTrayIcon(const QColor& colour);

// The colour behind an icon, from a picture of the icon on its tray: the most frequent colour
// along the picture's edge, where the icon leaves the tray showing.
QColor backgroundAround(const QImage& picture);

}  // namespace spotlark
