/*
 * Checks which icon variant goes with a tray's colour, how the drawn icons look, and how the
 * tray's colour is read from a picture. The icons are judged by the share of their drawn pixels
 * that pass a colour test, so their exact shape does not matter.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "panel/TrayIconImage.h"

namespace spotlark {
namespace {

TEST(TrayIconImageTest, TheVariantStandsOutFromTheTray) {
    struct Case {
        const char* background;
        TrayIconVariant expected;
    };
    // For greys the switch lies somewhere between #5a5a5a and #808080. The last two rows show that
    // a dark blue and a bright yellow are sorted the same way.
    const Case cases[] = {
        {"#000000", TrayIconVariant::light},  // tint2's default panel
        {"#222222", TrayIconVariant::light}, {"#3c3c3c", TrayIconVariant::light},
        {"#5a5a5a", TrayIconVariant::light}, {"#808080", TrayIconVariant::dark},
        {"#d6d6d6", TrayIconVariant::dark},  {"#ffffff", TrayIconVariant::dark},
        {"#1d3f72", TrayIconVariant::light}, {"#f6d32d", TrayIconVariant::dark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trayIconVariantFor(QColor(QLatin1String(c.background))), c.expected)
            << c.background;
}

// The share of the drawn pixels (alpha above half) for which `test` holds.
template <typename Test>
double shareOf(const QIcon& icon, Test test) {
    const QImage image = icon.pixmap(22, 22).toImage();
    int drawn = 0;
    int holding = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint pixels at smoothed edges are left out, as their colour says little about the
            // icon.
            if (pixel.alpha() < 128) continue;
            ++drawn;
            if (test(pixel)) ++holding;
        }
    }
    // An icon with nothing drawn gives 0, which avoids a division by zero and makes each check
    // below fail instead of passing on a blank icon.
    return drawn ? double(holding) / drawn : 0;
}

TEST(TrayIconImageTest, TheLightVariantIsLightAndTheSymbolicOneHasOneColour) {
    EXPECT_GT(shareOf(trayIcon(TrayIconVariant::light),
                      [](const QColor& p) { return p.lightnessF() > 0.6; }),
              0.9);
    // Only a fifth of the pixels has to be dark, so this variant may hold other tones, while the
    // light one must be light almost throughout.
    EXPECT_GT(shareOf(trayIcon(TrayIconVariant::dark),
                      [](const QColor& p) { return p.lightnessF() < 0.3; }),
              0.2);
    const QColor text(0xe8, 0x40, 0x10);
    EXPECT_EQ(shareOf(symbolicTrayIcon(text),
                      [&](const QColor& p) {
                          // Allows for rounding when colours are stored multiplied by their alpha:
                          // red 232 passes from 229 to 235.
                          return std::abs(p.red() - text.red()) <= 3 &&
                                 std::abs(p.green() - text.green()) <= 3 &&
                                 std::abs(p.blue() - text.blue()) <= 3;
                      }),
              1.0);
}

TEST(TrayIconImageTest, TheBackgroundIsWhatTheEdgeShowsMost) {
    QImage picture(22, 22, QImage::Format_RGB32);
    picture.fill(QColor(0x10, 0x10, 0x10));
    QPainter painter(&picture);
    // Covers columns 2 to 11, so white takes 20 of the 84 pixels on the outermost ring and the
    // dark grey keeps the majority.
    painter.fillRect(2, 0, 10, 22, Qt::white);  // the icon reaching the edge here and there
    painter.end();
    EXPECT_EQ(backgroundAround(picture), QColor(0x10, 0x10, 0x10));
    // A null image has no edge to read, and the result is an invalid colour that callers can test
    // for.
    EXPECT_FALSE(backgroundAround(QImage()).isValid());
}

}  // namespace
}  // namespace spotlark
