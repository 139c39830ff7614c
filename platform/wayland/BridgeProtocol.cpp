#include "platform/wayland/BridgeProtocol.h"

QDBusArgument& operator<<(QDBusArgument& argument, const spotlark::bridge::Frame& frame) {
    argument.beginStructure();
    argument << frame.width << frame.height << frame.stride << frame.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, spotlark::bridge::Frame& frame) {
    argument.beginStructure();
    argument >> frame.width >> frame.height >> frame.stride >> frame.pixels;
    argument.endStructure();
    return argument;
}
