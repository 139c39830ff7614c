/*
 * Checks what arrives over D-Bus against fixed limits and turns it into the types the rest of the
 * bridge works with. Each parser tests its numbers first and writes its result last, so a refusal
 * leaves the caller's result as it was and fills only the error text. Pictures take the longest
 * path: raw frames are read from the message, checked one by one, then copied into images.
 * Overlays refer back to pictures by serial, which the caller remembers and passes in, since
 * nothing is kept here between calls.
 */
#include "BridgeArguments.h"

#include <QDBusArgument>

#include <cmath>

namespace Spotlark::KWinBridge {
namespace {

// Together with the two limits below, this bounds the pixel data one call can make the compositor
// hold: at most 32 frames, each of at most 1024 rows of 1024 * 4 + 64 = 4160 bytes.
constexpr int maxFrames = 32;
constexpr int maxPictureSide = 1024;
constexpr int maxStridePadding = 64;
constexpr double minScale = 0.5;
constexpr double maxScale = 8;
// The refusal text in parsePictures spells this limit out as 1/240 s, so change both together.
constexpr double minPeriod = 1.0 / 240;
constexpr double maxPeriod = 10;
constexpr double maxOverlaySide = 2048;
constexpr double maxCoordinate = 100000;
constexpr double maxAnchorSide = 10000;
// SetListening's interval; the longest keeps the report of a rest well inside the overlay's
// 0.15 s rest.
constexpr double minMotionInterval = 0.008;
constexpr double maxMotionInterval = 0.075;

// Both ends count as inside. NaN and the infinities fail whatever the limits are.
bool within(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// A frame as it came in the message. The numbers are signed and unchecked until checkFrame has
// seen them.
struct RawFrame
{
    int width = 0;
    int height = 0;
    int stride = 0;
    QByteArray pixels;
};

bool readFrames(const QDBusArgument &argument, QList<RawFrame> &frames, QString &error)
{
    if (argument.currentType() != QDBusArgument::ArrayType) {
        error = QStringLiteral("frames must be an array of (width, height, stride, pixels)");
        return false;
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        // Tested before the next frame is read, so a 33rd frame is refused without its pixels
        // being extracted.
        if (frames.size() == maxFrames) {
            error = QStringLiteral("more than %1 frames").arg(maxFrames);
            return false;
        }
        RawFrame frame;
        argument.beginStructure();
        // The order must match the structure's fields on the wire: width, height, stride, pixels.
        argument >> frame.width >> frame.height >> frame.stride >> frame.pixels;
        argument.endStructure();
        frames.append(frame);
    }
    argument.endArray();
    return true;
}

bool checkFrame(const RawFrame &frame, const RawFrame &first, QString &error)
{
    if (frame.width < 1 || frame.width > maxPictureSide || frame.height < 1
        || frame.height > maxPictureSide) {
        error = QStringLiteral("a frame of %1 x %2 pixels; each side must be 1 to %3")
                    .arg(frame.width)
                    .arg(frame.height)
                    .arg(maxPictureSide);
        return false;
    }
    // The first frame is also compared with itself, which always matches; its own sides were
    // tested just above.
    if (frame.width != first.width || frame.height != first.height) {
        error = QStringLiteral("frames of different sizes (%1 x %2 and %3 x %4)")
                    .arg(first.width)
                    .arg(first.height)
                    .arg(frame.width)
                    .arg(frame.height);
        return false;
    }
    // Four bytes a pixel, as toImage's format needs. A width of 100 allows strides from 400 to
    // 464.
    const qint64 rowBytes = qint64(frame.width) * 4;
    if (frame.stride < rowBytes || frame.stride > rowBytes + maxStridePadding) {
        error = QStringLiteral("stride %1 for a width of %2; it must be %3 to %4")
                    .arg(frame.stride)
                    .arg(frame.width)
                    .arg(rowBytes)
                    .arg(rowBytes + maxStridePadding);
        return false;
    }
    // The length must match exactly, because toImage reads by stride and height alone: 50 rows
    // with a stride of 416 need 20800 bytes.
    const qint64 expected = qint64(frame.stride) * frame.height;
    if (frame.pixels.size() != expected) {
        error = QStringLiteral("%1 bytes of pixels; stride x height is %2")
                    .arg(frame.pixels.size())
                    .arg(expected);
        return false;
    }
    return true;
}

// Call it only for frames checkFrame accepted: QImage is given no buffer length and relies on the
// stride and height being true.
QImage toImage(const RawFrame &frame)
{
    // A deep copy: the image must outlive the message the bytes came in.
    return QImage(reinterpret_cast<const uchar *>(frame.pixels.constData()), frame.width,
                  frame.height, frame.stride, QImage::Format_ARGB32_Premultiplied)
        .copy();
}

} // namespace

bool parsePictures(quint32 serial, double scale, double period, const QDBusArgument &argument,
                   Pictures &pictures, QString &error)
{
    if (!within(scale, minScale, maxScale)) {
        error = QStringLiteral("scale %1 is outside %2 to %3").arg(scale).arg(minScale).arg(maxScale);
        return false;
    }
    // Zero lies below minPeriod, so the still picture has to be let through separately.
    if (!(period == 0 || within(period, minPeriod, maxPeriod))) {
        error = QStringLiteral("period %1 is neither 0 nor within 1/240 s to %2 s")
                    .arg(period)
                    .arg(maxPeriod);
        return false;
    }
    QList<RawFrame> frames;
    if (!readFrames(argument, frames, error))
        return false;
    // Must come before the loop below, which takes the first frame as its reference.
    if (frames.isEmpty()) {
        error = QStringLiteral("no frames");
        return false;
    }
    // Only the still picture is tied to one frame; a single frame with a nonzero period is
    // accepted.
    if (period == 0 && frames.size() != 1) {
        error = QStringLiteral("a still picture (period 0) with %1 frames").arg(frames.size());
        return false;
    }
    for (const RawFrame &frame : std::as_const(frames)) {
        if (!checkFrame(frame, frames.first(), error))
            return false;
    }
    // Nothing can be refused from here on, so earlier contents are replaced only by a complete
    // set.
    pictures.serial = serial;
    pictures.scale = scale;
    pictures.period = period;
    pictures.frames.clear();
    for (const RawFrame &frame : std::as_const(frames))
        pictures.frames.append(toImage(frame));
    return true;
}

bool checkOverlay(const Overlay &overlay, std::optional<quint32> knownSerial, QString &error)
{
    if (!within(overlay.position.x(), -maxCoordinate, maxCoordinate)
        || !within(overlay.position.y(), -maxCoordinate, maxCoordinate)) {
        error = QStringLiteral("position (%1, %2) is not within +-%3")
                    .arg(overlay.position.x())
                    .arg(overlay.position.y())
                    .arg(maxCoordinate);
        return false;
    }
    if (!within(overlay.size.width(), 0, maxOverlaySide)
        || !within(overlay.size.height(), 0, maxOverlaySide)) {
        error = QStringLiteral("size %1 x %2 is outside 0 to %3")
                    .arg(overlay.size.width())
                    .arg(overlay.size.height())
                    .arg(maxOverlaySide);
        return false;
    }
    if (!within(overlay.opacity, 0, 1)) {
        error = QStringLiteral("opacity %1 is outside 0 to 1").arg(overlay.opacity);
        return false;
    }
    // An empty knownSerial equals no serial, so a visible overlay is refused until pictures were
    // accepted. A hidden one may carry any serial, though its numbers above must still be in
    // range.
    if (overlay.visible && knownSerial != overlay.serial) {
        error = knownSerial ? QStringLiteral("pictures %1 are unknown; the last ones sent are %2")
                                  .arg(overlay.serial)
                                  .arg(*knownSerial)
                            : QStringLiteral("pictures %1 are unknown; none were sent")
                                  .arg(overlay.serial);
        return false;
    }
    return true;
}

bool parseAnchor(double x, double y, double width, double height, QRect &anchor, QString &error)
{
    if (!within(x, -maxCoordinate, maxCoordinate) || !within(y, -maxCoordinate, maxCoordinate)) {
        error = QStringLiteral("anchor (%1, %2) is not within +-%3").arg(x).arg(y).arg(maxCoordinate);
        return false;
    }
    if (!within(width, 0, maxAnchorSide) || !within(height, 0, maxAnchorSide)) {
        error = QStringLiteral("anchor of %1 x %2 is outside 0 to %3")
                    .arg(width)
                    .arg(height)
                    .arg(maxAnchorSide);
        return false;
    }
    // The range checks above keep NaN and values too large for an int away from the rounding.
    // Halves go away from zero: 10.5 becomes 11 and -10.5 becomes -11. Each number is rounded by
    // itself, so a width of 0.4 becomes 0.
    anchor = QRect(std::lround(x), std::lround(y), std::lround(width), std::lround(height));
    return true;
}

bool parseMotionInterval(double seconds, std::chrono::nanoseconds &interval, QString &error)
{
    if (!within(seconds, minMotionInterval, maxMotionInterval)) {
        error = QStringLiteral("interval %1 s is outside %2 s to %3 s")
                    .arg(seconds)
                    .arg(minMotionInterval)
                    .arg(maxMotionInterval);
        return false;
    }
    // Rounds to the nearest nanosecond where a plain cast would cut off: 0.008 s becomes 8000000
    // ns.
    interval = std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    return true;
}

} // namespace Spotlark::KWinBridge
