/*
 * Splits each text at its dots, turns the pieces into 64-bit numbers and compares the two lists
 * from the left until a pair differs.
 */
#include "announcements/VersionComparison.h"

#include <QList>
#include <cstdint>
#include <limits>
#include <optional>

namespace spotlark {
namespace {

// The whole piece must be an optional sign and at least one decimal digit, within 64 bits.
std::optional<std::int64_t> parsePiece(QStringView piece) {
    bool negative = false;
    if (piece.startsWith(u'+') || piece.startsWith(u'-')) {
        negative = piece.front() == u'-';
        piece = piece.sliced(1);
    }
    if (piece.isEmpty()) return std::nullopt;
    // Accumulate towards the sign's side so that the 64-bit minimum still fits.
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (const QChar character : piece) {
        const char16_t unit = character.unicode();
        if (unit < u'0' || unit > u'9') return std::nullopt;
        const int digit = unit - u'0';
        if (negative) {
            // Tested before multiplying, because signed overflow is undefined. At value
            // -922337203685477580, digit 8 passes and gives exactly kMin, while digit 9 raises the
            // bound to -922337203685477579 and is refused.
            if (value < (kMin + digit) / 10) return std::nullopt;
            value = value * 10 - digit;
        } else {
            if (value > (kMax - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
        }
    }
    return value;
}

QList<std::int64_t> versionNumbers(QStringView text) {
    QList<std::int64_t> numbers;
    // Empty pieces are dropped, not counted as 0: "1..2" gives 1, 2 and equals "1.2".
    for (const QStringView piece : text.split(u'.', Qt::SkipEmptyParts)) {
        // A number too big for 64 bits also becomes 0, so it sorts below 1.
        numbers.append(parsePiece(piece).value_or(0));
    }
    return numbers;
}

}  // namespace

int compareVersions(QStringView a, QStringView b) {
    const QList<std::int64_t> left = versionNumbers(a);
    const QList<std::int64_t> right = versionNumbers(b);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype index = 0; index < length; ++index) {
        // The shorter list is padded with zeros, so "1.2" equals "1.2.0" but sorts above "1.2.-1".
        const std::int64_t x = left.value(index, 0);
        const std::int64_t y = right.value(index, 0);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace spotlark
