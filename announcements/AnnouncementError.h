#pragma once

#include <QString>

namespace spotlark {

// Why the feed could not be read; its description goes to the log and nowhere else. It says
// which member or which step failed and how, and carries none of the server's own text.
struct AnnouncementError {
    QString description;
};

}  // namespace spotlark
