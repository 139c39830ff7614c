#pragma once

#include <QString>

namespace spotlark {

// Why the feed could not be read; its description goes to the log and nowhere else.
struct AnnouncementError {
    QString description;
};

}  // namespace spotlark
