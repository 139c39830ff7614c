#pragma once

#include <QByteArray>
#include <variant>

#include "announcements/Announcement.h"
#include "announcements/AnnouncementError.h"

namespace spotlark {

using AnnouncementDecodeResult = std::variant<Announcement, AnnouncementError>;

// Reads one feed document strictly: one bad member rejects the whole document, nothing is
// repaired or defaulted, and the error names the member and what was wrong with it, but never
// quotes the document: what the server wrote stays out of the log.
AnnouncementDecodeResult decodeAnnouncement(const QByteArray& json);

}  // namespace spotlark
