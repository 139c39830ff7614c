#include "platform/UnconfiguredAddress.h"

namespace spotlark {

bool isUnconfiguredAddress(const QUrl& url) {
    QString host = url.host().toLower();
    // "spotlark.example." is the same name written fully qualified.
    if (host.endsWith(QLatin1Char('.'))) host.chop(1);
    return host == QLatin1String("example") || host.endsWith(QLatin1String(".example"));
}

}  // namespace spotlark
