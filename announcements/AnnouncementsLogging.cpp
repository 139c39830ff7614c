/*
 * Defines the logging category that the announcement code writes to.
 */
#include "announcements/AnnouncementsLogging.h"

namespace spotlark {

Q_LOGGING_CATEGORY(lcAnnouncements, "spotlark.announcements")

}  // namespace spotlark
