#pragma once

#include <QStringView>

namespace spotlark {

// Orders two dotted version texts numerically, piece by piece; -1, 0 or +1.
// Never fails: a piece that is not a whole number counts as 0, missing pieces as 0.
int compareVersions(QStringView a, QStringView b);

}  // namespace spotlark
