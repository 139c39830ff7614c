#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace spotlark {

// How urgent an announcement is; the raw values are the feed's texts.
enum class Severity { info, warning, critical };

// Exact, case-sensitive match of a feed text; anything else is not a severity.
std::optional<Severity> severityFromRawValue(QStringView rawValue);
QString severityRawValue(Severity severity);

}  // namespace spotlark
