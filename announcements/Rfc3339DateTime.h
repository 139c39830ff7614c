#pragma once

#include <QDateTime>
#include <QStringView>
#include <optional>

namespace spotlark {

// Parses exactly YYYY-MM-DDTHH:MM:SS followed by Z or +HH:MM / -HH:MM, and nothing else:
// no fractional seconds, no missing zone, no lower-case separators, no spaces.
// The result is in UTC; empty when the text is not in that form or names no real instant.
std::optional<QDateTime> parseRfc3339DateTime(QStringView text);

}  // namespace spotlark
