/*
 * Gives elapsed time as fractional seconds (5 s and 250000000 ns make 5.25) and wall time as local
 * time.
 */
#include "platform/x11/X11Clock.h"

#include <time.h>

namespace spotlark {

Instant X11Clock::now() const {
    timespec time{};
    clock_gettime(CLOCK_BOOTTIME, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

QDateTime X11Clock::wallNow() const {
    return QDateTime::currentDateTime();
}

}  // namespace spotlark
