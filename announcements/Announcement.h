#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

#include "announcements/Severity.h"

namespace spotlark {

// One notice from Spotlark's makers, as the feed describes it. A plain value.
struct Announcement {
    QString id;
    QString message;
    Severity severity = Severity::info;
    // Inclusive bounds on the running version; empty means unbounded.
    std::optional<QString> minAppVersion;
    std::optional<QString> maxAppVersion;
    // The first instant at which the notice no longer applies; empty means never.
    std::optional<QDateTime> expiresAt;
    // Kept with the record; nothing displays or opens it.
    std::optional<QUrl> link;

    friend bool operator==(const Announcement&, const Announcement&) = default;
};

}  // namespace spotlark
