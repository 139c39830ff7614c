#include "render/AccentColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace spotlark {

QColor accentColor() {
    // Without an application object there is no desktop palette; Qt's default highlight then.
    QColor colour =
        qGuiApp ? QGuiApplication::palette().color(QPalette::Highlight) : QColor(0x30, 0x8c, 0xc6);
    colour.setAlpha(255);
    return colour;
}

}  // namespace spotlark
