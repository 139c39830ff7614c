#pragma once

// What the bridge's methods receive, checked against the limits the contract sets. Each parse
// function either fills its result or says, in words fit for a D-Bus error, what was wrong.

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

class QDBusArgument;

namespace Spotlark::KWinBridge {

// The overlay's pictures: equal-sized frames shown in turn, `period` seconds each (0: still).
struct Pictures
{
    quint32 serial = 0;
    qreal scale = 1;
    qreal period = 0;
    QList<QImage> frames;
};

// The overlay's whole state as SetOverlay sends it.
struct Overlay
{
    bool visible = false;
    quint32 serial = 0;
    bool followsPointer = false;
    QPointF position;
    QSizeF size;
    qreal opacity = 1;

    bool operator==(const Overlay &) const = default;
};

// Parses SetPictures' arguments; on a refusal returns false and sets `error`.
bool parsePictures(quint32 serial, double scale, double period, const QDBusArgument &frames,
                   Pictures &pictures, QString &error);

// Checks SetOverlay's numbers; `knownSerial` is the last accepted pictures' serial, if any.
bool checkOverlay(const Overlay &overlay, std::optional<quint32> knownSerial, QString &error);

// Parses PlaceNextWindow's anchor into whole units; on a refusal returns false and sets `error`.
bool parseAnchor(double x, double y, double width, double height, QRect &anchor, QString &error);

// Parses SetListening's interval, the least time between two reports of every motion or the
// time without motion that makes a rest; on a refusal returns false and sets `error`.
bool parseMotionInterval(double seconds, std::chrono::nanoseconds &interval, QString &error);

} // namespace Spotlark::KWinBridge
