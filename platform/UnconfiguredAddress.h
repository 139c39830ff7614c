#pragma once

#include <QUrl>

namespace spotlark {

// True while a build-time address is still on the reserved .example domain, which no build
// meant for users keeps: such a build contacts nobody.
bool isUnconfiguredAddress(const QUrl& url);

}  // namespace spotlark
