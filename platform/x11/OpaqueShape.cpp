/*
 * Rewrites the image and collects the kept runs in one pass, top to bottom and left to right, the
 * order applyShape() declares to the server.
 */
#include "platform/x11/OpaqueShape.h"

namespace spotlark {
namespace {

constexpr int kKeptAlpha = 128;

QRgb opaqueColour(QRgb premultiplied) {
    const int alpha = qAlpha(premultiplied);
    // Adding half the divisor rounds to nearest: channel 64 at alpha 128 gives 16384 / 128 = 128.
    // Only kept pixels come here, so alpha is never zero.
    const auto unpremultiply = [alpha](int channel) { return (channel * 255 + alpha / 2) / alpha; };
    return qRgb(unpremultiply(qRed(premultiplied)), unpremultiply(qGreen(premultiplied)),
                unpremultiply(qBlue(premultiplied)));
}

}  // namespace

std::vector<QRect> makeOpaqueShape(QImage& image) {
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    std::vector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        int runStart = -1;
        for (int x = 0; x < image.width(); ++x) {
            const bool kept = qAlpha(row[x]) >= kKeptAlpha;
            row[x] = kept ? opaqueColour(row[x]) : 0;
            if (kept && runStart < 0) runStart = x;
            if (!kept && runStart >= 0) {
                runs.emplace_back(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
        // A run that reaches the right edge meets no cleared pixel to end it.
        if (runStart >= 0) runs.emplace_back(runStart, y, image.width() - runStart, 1);
    }
    return runs;
}

}  // namespace spotlark
