/*
 * Tests expiry first, then the lower and upper version bounds, and stops at the first that rules
 * the announcement out; a limit that is not given is skipped.
 */
#include "announcements/AnnouncementActivity.h"

#include "announcements/VersionComparison.h"

namespace spotlark {

bool isActive(const Announcement& announcement, QStringView currentVersion, const QDateTime& now) {
    // QDateTime compares instants, so the two sides may carry different zones.
    if (announcement.expiresAt && *announcement.expiresAt <= now) return false;
    if (announcement.minAppVersion &&
        compareVersions(currentVersion, *announcement.minAppVersion) < 0) {
        return false;
    }
    if (announcement.maxAppVersion &&
        compareVersions(currentVersion, *announcement.maxAppVersion) > 0) {
        return false;
    }
    return true;
}

bool isActive(const Announcement& announcement, QStringView currentVersion) {
    return isActive(announcement, currentVersion, QDateTime::currentDateTimeUtc());
}

}  // namespace spotlark
