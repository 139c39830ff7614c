#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QString>

// The names and wire types of the compositor bridge (docs/compositor-bridge.md).
namespace spotlark::bridge {

// The bridge version this Spotlark speaks; the interface name carries it.
inline constexpr quint32 kVersion = 3;

inline const QString kPluginService = QStringLiteral("example.spotlark.CompositorBridge");
inline const QString kPath = QStringLiteral("/example/spotlark/CompositorBridge");
inline const QString kInterface = QStringLiteral("example.spotlark.CompositorBridge3");
inline const QString kUnsupportedVersionError =
    QStringLiteral("example.spotlark.CompositorBridge3.Error.UnsupportedVersion");

// One picture of SetPictures: (width, height, stride, pixels), premultiplied ARGB32 in the
// machine's byte order.
struct Frame {
    int width = 0;
    int height = 0;
    int stride = 0;
    QByteArray pixels;
};

// Limits the plugin enforces; Spotlark keeps within them rather than be refused.
inline constexpr int kMaxFrames = 32;
inline constexpr int kMaxPictureSide = 1024;
inline constexpr double kMinScale = 0.5;
inline constexpr double kMaxScale = 8.0;
inline constexpr double kMinPeriod = 1.0 / 240.0;
inline constexpr double kMaxPeriod = 10.0;
inline constexpr double kMaxOverlaySide = 2048.0;
inline constexpr double kMaxCoordinate = 100000.0;

// SetListening's interval: how far apart the plugin reports every motion, close enough for each
// look of the engine; and, while the plugin keeps the overlay on the pointer and only the
// pointer's stop matters, how long a stillness it reports as a rest, short enough to leave most
// of the overlay's own rest for delays on the way.
inline constexpr double kMotionReportInterval = 0.008;
inline constexpr double kRestReportInterval = 0.03;
// A report's age beyond this is garbage, not a compositor running late.
inline constexpr double kMaxReportAge = 60.0;

}  // namespace spotlark::bridge

QDBusArgument& operator<<(QDBusArgument& argument, const spotlark::bridge::Frame& frame);
const QDBusArgument& operator>>(const QDBusArgument& argument, spotlark::bridge::Frame& frame);

Q_DECLARE_METATYPE(spotlark::bridge::Frame)
