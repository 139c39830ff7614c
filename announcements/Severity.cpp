/*
 * Converts between Severity and its feed text by scanning one shared table in both directions, so
 * a new severity needs just one new row here.
 */
#include "announcements/Severity.h"

#include <array>
#include <utility>

namespace spotlark {
namespace {

constexpr std::array<std::pair<Severity, const char16_t*>, 3> kRawValues{{
    {Severity::info, u"info"},
    {Severity::warning, u"warning"},
    {Severity::critical, u"critical"},
}};

}  // namespace

std::optional<Severity> severityFromRawValue(QStringView rawValue) {
    for (const auto& [severity, text] : kRawValues) {
        if (rawValue == QStringView(text)) return severity;
    }
    return std::nullopt;
}

QString severityRawValue(Severity severity) {
    for (const auto& [candidate, text] : kRawValues) {
        if (candidate == severity) return QString::fromUtf16(text);
    }
    // Reached only for a value with no row in the table; the result is then a null string.
    return {};
}

}  // namespace spotlark
