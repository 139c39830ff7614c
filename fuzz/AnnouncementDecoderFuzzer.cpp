// Feeds arbitrary bytes to the feed decoder and checks what must hold for whatever it accepts.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "announcements/AnnouncementActivity.h"
#include "announcements/AnnouncementDecoder.h"
#include "announcements/Rfc3339DateTime.h"
#include "announcements/VersionComparison.h"

namespace {

// Traps instead of using assert, so a broken rule stops the fuzzer even in builds that define
// NDEBUG.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

void checkAccepted(const spotlark::Announcement& announcement) {
    require(spotlark::severityFromRawValue(spotlark::severityRawValue(announcement.severity)) ==
            announcement.severity);
    if (announcement.expiresAt) {
        require(announcement.expiresAt->isValid());
        // Whatever was accepted reads back as the same instant from its UTC form.
        const QString utc =
            announcement.expiresAt->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        const auto again = spotlark::parseRfc3339DateTime(utc);
        // A text that the parser refuses passes; only one that reads back as a different instant
        // fails.
        require(!again || *again == *announcement.expiresAt);
    }
    if (announcement.link)
        require(announcement.link->isValid() && !announcement.link->isRelative());
    // The loop takes pointers to the optionals, so *bound is the optional and **bound its text; an
    // absent bound is skipped.
    for (const auto* bound : {&announcement.minAppVersion, &announcement.maxAppVersion}) {
        if (!*bound) continue;
        require(spotlark::compareVersions(**bound, **bound) == 0);
        const int ab = spotlark::compareVersions(**bound, u"1.2.3");
        // Swapping the arguments must negate the result exactly: 1 has to become -1, not just some
        // negative number.
        require(ab == -spotlark::compareVersions(u"1.2.3", **bound));
    }
    // The answer is not checked; the call only has to get through any accepted announcement
    // without crashing.
    spotlark::isActive(announcement, u"1.0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Borrows the fuzzer's buffer without copying, so nothing may keep these bytes after the call
    // returns.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const spotlark::AnnouncementDecodeResult result = spotlark::decodeAnnouncement(bytes);
    if (const auto* announcement = std::get_if<spotlark::Announcement>(&result)) {
        checkAccepted(*announcement);
    } else {
        require(!std::get<spotlark::AnnouncementError>(result).description.isEmpty());
    }
    // The same bytes as two version texts: the order must be antisymmetric.
    const QString text = QString::fromUtf8(bytes);
    // Splits the text without overlap: five UTF-16 units give views of two and three. Both point
    // into text, which must outlive them.
    const QStringView a = QStringView(text).first(text.size() / 2);
    const QStringView b = QStringView(text).sliced(text.size() / 2);
    require(spotlark::compareVersions(a, b) == -spotlark::compareVersions(b, a));
    return 0;
}
