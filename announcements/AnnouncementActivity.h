#pragma once

#include <QDateTime>
#include <QStringView>

#include "announcements/Announcement.h"

namespace spotlark {

// Whether the announcement applies to this running version at `now`: not yet expired (the
// expiry instant itself counts as expired) and inside the inclusive version bounds.
bool isActive(const Announcement& announcement, QStringView currentVersion, const QDateTime& now);

// The same, at the wall clock's present moment.
bool isActive(const Announcement& announcement, QStringView currentVersion);

}  // namespace spotlark
