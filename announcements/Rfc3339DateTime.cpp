#include "announcements/Rfc3339DateTime.h"

#include <QTimeZone>

namespace spotlark {
namespace {

// Reads `count` decimal digits at `position`; empty if any of them is not a digit.
std::optional<int> digits(QStringView text, qsizetype position, qsizetype count) {
    int value = 0;
    for (qsizetype index = position; index < position + count; ++index) {
        const char16_t unit = text[index].unicode();
        if (unit < u'0' || unit > u'9') return std::nullopt;
        value = value * 10 + (unit - u'0');
    }
    return value;
}

bool hasSeparatorsAt(QStringView text) {
    return text[4] == u'-' && text[7] == u'-' && text[10] == u'T' && text[13] == u':' &&
           text[16] == u':';
}

// Seconds east of UTC for the zone designator, or empty when it is malformed.
std::optional<int> zoneOffsetSeconds(QStringView zone) {
    if (zone == u"Z") return 0;
    if (zone.size() != 6 || zone[3] != u':') return std::nullopt;
    if (zone[0] != u'+' && zone[0] != u'-') return std::nullopt;
    const auto hours = digits(zone, 1, 2);
    const auto minutes = digits(zone, 4, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    const int seconds = *hours * 3600 + *minutes * 60;
    return zone[0] == u'-' ? -seconds : seconds;
}

}  // namespace

std::optional<QDateTime> parseRfc3339DateTime(QStringView text) {
    constexpr qsizetype kDateTimeLength = 19;  // 2025-06-30T23:59:59
    if (text.size() < kDateTimeLength + 1 || !hasSeparatorsAt(text)) return std::nullopt;

    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    const auto offset = zoneOffsetSeconds(text.sliced(kDateTimeLength));
    if (!year || !month || !day || !hour || !minute || !second || !offset) return std::nullopt;

    // QDate has no year 0: the astronomical year 0000 is its year -1 (1 BC).
    const QDate date(*year == 0 ? -1 : *year, *month, *day);
    // A leap second (:60) has no representation here, so it is refused rather than moved.
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    const QDateTime instant(date, time, QTimeZone(*offset));
    if (!instant.isValid()) return std::nullopt;
    return instant.toUTC();
}

}  // namespace spotlark
