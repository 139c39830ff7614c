/*
 * Feeds JSON text to decodeAnnouncement and checks which side of the returned variant comes back,
 * an Announcement or an AnnouncementError. Tables of rows drive the rejected documents, the
 * wording of errors and the accepted dates; single tests cover the optional members and extreme
 * nesting. Rejection is for the whole document: one bad member is enough, even an optional one.
 * The rows share the BASE and FORGED macros, which are pasted together with other literals at
 * compile time.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "announcements/AnnouncementDecoder.h"

namespace spotlark {
namespace {

// One row of the rejection table. The name becomes part of the test's name, so it must be unique
// in the table and made of letters and digits.
struct RejectedDocument {
    const char* name;
    const char* json;
    const char* errorMentions;  // what the error must name
};

class DecoderRejects : public testing::TestWithParam<RejectedDocument> {};

TEST_P(DecoderRejects, WholeDocumentWithAnErrorNamingTheDefect) {
    const AnnouncementDecodeResult result = decodeAnnouncement(GetParam().json);
    const auto* error = std::get_if<AnnouncementError>(&result);
    // Stops the test here on an accepted document, since the next check reads through the pointer.
    ASSERT_NE(error, nullptr) << "accepted: " << GetParam().json;
    EXPECT_TRUE(error->description.contains(QString::fromUtf8(GetParam().errorMentions)))
        << error->description.toStdString();
}

// Two valid members without the braces, so a row can add its own ending: "{" BASE
// R"(,"severity":"info"})" gives {"id":"a1","message":"Hello","severity":"info"}. It is a macro
// because only literals join up this way; a constant would not.
#define BASE R"("id":"a1","message":"Hello")"
// Most rows spoil one thing in an otherwise valid document, so the error can be tied to that
// defect. For the id the expected text includes the quotes, as the bare letters also occur in "not
// valid JSON". The date rows mark out the accepted form: a T separator, whole seconds, and Z or an
// offset with a colon. Hour 24 and 30 February have the right shape and are still refused. A wrong
// type is an error in optional members too, as is an empty link.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderRejects,
    testing::Values(
        RejectedDocument{"CapitalSeverity", "{" BASE R"(,"severity":"Warning"})", "severity"},
        RejectedDocument{"UnknownSeverity", "{" BASE R"(,"severity":"notice"})", "severity"},
        RejectedDocument{"SeverityNotString", "{" BASE R"(,"severity":1})", "severity"},
        RejectedDocument{"MissingMessage", R"({"id":"a","severity":"info"})", "message"},
        RejectedDocument{"MissingId", R"({"message":"m","severity":"info"})", "\"id\""},
        RejectedDocument{"NullRequired", R"({"id":null,"message":"m","severity":"info"})",
                         "\"id\""},
        RejectedDocument{"IdNumber", R"({"id":7,"message":"m","severity":"info"})", "\"id\""},
        RejectedDocument{"MessageArray", R"({"id":"a","message":["m"],"severity":"info"})",
                         "message"},
        RejectedDocument{"MinVersionNumber", "{" BASE R"(,"severity":"info","minAppVersion":1.2})",
                         "minAppVersion"},
        RejectedDocument{"MaxVersionBool", "{" BASE R"(,"severity":"info","maxAppVersion":true})",
                         "maxAppVersion"},
        RejectedDocument{"FractionalSeconds",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30T23:59:59.000Z"})",
                         "expiresAt"},
        RejectedDocument{"NoZone",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30T23:59:59"})",
                         "expiresAt"},
        RejectedDocument{"NoSeconds",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30T23:59Z"})",
                         "expiresAt"},
        RejectedDocument{"DateOnly", "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30"})",
                         "expiresAt"},
        RejectedDocument{"SpaceSeparator",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30 23:59:59Z"})",
                         "expiresAt"},
        RejectedDocument{"February30",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-02-30T10:00:00Z"})",
                         "expiresAt"},
        RejectedDocument{"Hour24",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30T24:00:00Z"})",
                         "expiresAt"},
        RejectedDocument{"OffsetWithoutColon",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30T23:59:59+0200"})",
                         "expiresAt"},
        RejectedDocument{"TrailingText",
                         "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30T23:59:59Zjunk"})",
                         "expiresAt"},
        RejectedDocument{"ExpiryNumber", "{" BASE R"(,"severity":"info","expiresAt":1751327999})",
                         "expiresAt"},
        RejectedDocument{"LinkNotUrl",
                         "{" BASE R"(,"severity":"info","link":"http://exa mple.com/"})", "link"},
        RejectedDocument{"LinkRelative", "{" BASE R"(,"severity":"info","link":"just words"})",
                         "link"},
        RejectedDocument{"LinkEmpty", "{" BASE R"(,"severity":"info","link":""})", "link"},
        RejectedDocument{"LinkObject", "{" BASE R"(,"severity":"info","link":{}})", "link"},
        RejectedDocument{"ArrayOfValidObject", "[{" BASE R"(,"severity":"info"}])",
                         "not a JSON object"},
        RejectedDocument{"TopLevelString", R"("info")", "JSON"},
        RejectedDocument{"TopLevelNull", "null", "JSON"},
        RejectedDocument{"TopLevelNumber", "42", "JSON"},
        RejectedDocument{"NotJson", "<html>Service unavailable</html>", "not valid JSON"},
        RejectedDocument{"Truncated", "{" BASE R"(,"severity":"in)", "not valid JSON"},
        RejectedDocument{"Empty", "", "not valid JSON"}),
    [](const testing::TestParamInfo<RejectedDocument>& info) { return info.param.name; });

// The error goes to the log: it names the member and the defect, and quotes nothing the
// server wrote, so a value carrying a line break cannot write a line of its own.
struct HostileDocument {
    const char* name;
    const char* json;
    // Has to appear in the error, which shows that the text was left out without losing track of
    // the defect.
    const char* member;
};

class DecoderErrorQuotesNoFeedText : public testing::TestWithParam<HostileDocument> {};

TEST_P(DecoderErrorQuotesNoFeedText, NamesOnlyTheMember) {
    const AnnouncementDecodeResult result = decodeAnnouncement(GetParam().json);
    const auto* error = std::get_if<AnnouncementError>(&result);
    ASSERT_NE(error, nullptr);
    const QString description = error->description;
    EXPECT_TRUE(description.contains(QString::fromUtf8(GetParam().member)))
        << description.toStdString();
    // Case is ignored so that an echo in lower or upper case is caught as well.
    EXPECT_FALSE(description.contains(QStringLiteral("FORGED"), Qt::CaseInsensitive))
        << description.toStdString();
    // Catches a line feed, carriage return or escape character that got through without the marker
    // word beside it.
    for (const QChar character : description) {
        EXPECT_NE(character.category(), QChar::Other_Control) << description.toStdString();
    }
}

// In a raw string the backslashes stay as typed, so the document holds JSON escapes, and real
// control characters appear only once the decoder has parsed it. Written as raw control characters
// they would break JSON's own rules, and the document could fail before its members are looked at.
#define FORGED R"(\nspotlark.announcements|critical|FORGED\r\u001b[2K)"
// Each row leaves a string open, lets FORGED continue it and then closes it, so the JSON itself is
// well formed and the member check is what fails. In the last row the text sits in the name of an
// extra member, while the error is due to the bad link after it.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderErrorQuotesNoFeedText,
    testing::Values(
        HostileDocument{"Severity", "{" BASE R"(,"severity":"info)" FORGED R"("})", "severity"},
        HostileDocument{"ExpiresAt",
                        "{" BASE R"(,"severity":"info","expiresAt":"2025-06-30T23:59:59Z)" FORGED
                        R"("})",
                        "expiresAt"},
        HostileDocument{"Link", "{" BASE R"(,"severity":"info","link":"https://a)" FORGED R"("})",
                        "link"},
        HostileDocument{"ForgedMemberName",
                        R"({"id":"a","message":"m","severity":"info",")" FORGED
                        R"(":1,"link":"no url"})",
                        "link"}),
    [](const testing::TestParamInfo<HostileDocument>& info) { return info.param.name; });

// Absent optional members are no error; they come out as empty fields.
TEST(Decoder, MinimalDocumentHasEmptyOptionalFields) {
    const auto result = decodeAnnouncement(R"({"id":"a1","message":"Hi","severity":"critical"})");
    ASSERT_TRUE(std::holds_alternative<Announcement>(result));
    const Announcement& announcement = std::get<Announcement>(result);
    EXPECT_EQ(announcement.id, "a1");
    EXPECT_EQ(announcement.message, "Hi");
    EXPECT_EQ(announcement.severity, Severity::critical);
    EXPECT_FALSE(announcement.minAppVersion);
    EXPECT_FALSE(announcement.maxAppVersion);
    EXPECT_FALSE(announcement.expiresAt);
    EXPECT_FALSE(announcement.link);
}

TEST(Decoder, FullDocumentWithExtraMembersAndNullOptionals) {
    // The \n here is a JSON escape that the decoder turns into a line break, while the \n in the
    // expected message below is already one. The tags must come through as plain text. The last
    // three members are unknown to the decoder and must not matter, whatever their type.
    const auto full = decodeAnnouncement(R"({
        "id": "2025-06", "message": "Line one\nLine <b>two</b>", "severity": "warning",
        "minAppVersion": "1.2", "maxAppVersion": "2.0-beta",
        "expiresAt": "2025-06-30T23:59:59+02:00", "link": "https://spotlark.example/news",
        "title": "ignored", "severityLevel": 3, "nested": {"deep": [1, 2, 3]}
    })");
    ASSERT_TRUE(std::holds_alternative<Announcement>(full));
    const Announcement& announcement = std::get<Announcement>(full);
    EXPECT_EQ(announcement.message, "Line one\nLine <b>two</b>");
    EXPECT_EQ(announcement.severity, Severity::warning);
    EXPECT_EQ(announcement.minAppVersion, "1.2");
    // Versions are kept as the text they came in, so a suffix such as "-beta" survives decoding.
    EXPECT_EQ(announcement.maxAppVersion, "2.0-beta");
    ASSERT_TRUE(announcement.expiresAt);
    // 23:59:59 at two hours ahead of UTC is 21:59:59 in UTC.
    EXPECT_EQ(*announcement.expiresAt, QDateTime(QDate(2025, 6, 30), QTime(21, 59, 59), Qt::UTC));
    EXPECT_EQ(announcement.link, QUrl("https://spotlark.example/news"));

    // An explicit null in an optional member counts as absent, unlike the null id in the rejection
    // table. Comparing the whole struct also shows that no other field was filled in.
    const auto nulls = decodeAnnouncement(
        R"({"id":"x","message":"m","severity":"info","minAppVersion":null,"maxAppVersion":null,)"
        R"("expiresAt":null,"link":null})");
    ASSERT_TRUE(std::holds_alternative<Announcement>(nulls));
    EXPECT_EQ(std::get<Announcement>(nulls),
              (Announcement{"x", "m", Severity::info, {}, {}, {}, {}}));
}

TEST(Decoder, DeepNestingIsRejectedWithoutExhaustingTheStack) {
    // The brackets balance, so the text is well formed, but a parser that calls itself for each
    // level without a limit would go 200000 calls deep.
    const QByteArray deepArray = QByteArray(200000, '[') + QByteArray(200000, ']');
    EXPECT_TRUE(std::holds_alternative<AnnouncementError>(decodeAnnouncement(deepArray)));

    // The outer array above would be refused for not being an object anyway. Here the top level is
    // a valid announcement and the nesting sits in an extra member, which is otherwise ignored, so
    // the depth alone must cause the error.
    const QByteArray deepExtraMember = R"({"id":"a","message":"m","severity":"info","x":)" +
                                       QByteArray(200000, '[') + QByteArray(200000, ']') + "}";
    EXPECT_TRUE(std::holds_alternative<AnnouncementError>(decodeAnnouncement(deepExtraMember)));
}

// One accepted expiry text and the moment it stands for, already converted to UTC.
struct AcceptedDate {
    const char* text;
    QDateTime utc;
};

class DecoderAcceptsDate : public testing::TestWithParam<AcceptedDate> {};

TEST_P(DecoderAcceptsDate, AsTheSameInstantInUtc) {
    // Starting from a QByteArray makes each + join text; two plain literals cannot be added.
    const QByteArray json =
        QByteArray(R"({"id":"d","message":"m","severity":"info","expiresAt":")") + GetParam().text +
        "\"}";
    const auto result = decodeAnnouncement(json);
    ASSERT_TRUE(std::holds_alternative<Announcement>(result)) << GetParam().text;
    // QDateTime compares moments and not the way they are written, so what counts is that the
    // offset was applied.
    EXPECT_EQ(std::get<Announcement>(result).expiresAt, GetParam().utc) << GetParam().text;
}

// The offset is subtracted to reach UTC: 23:59:59-05:30 becomes 05:29:59 on the next day, which
// also crosses from June into July. 29 February is accepted because 2024 is a leap year, and
// -00:00 means the same moment as Z. Without a name function the tests are numbered from 0, so a
// new row in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderAcceptsDate,
    testing::Values(AcceptedDate{"2025-06-30T23:59:59Z",
                                 QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59), Qt::UTC)},
                    AcceptedDate{"2025-06-30T23:59:59+02:00",
                                 QDateTime(QDate(2025, 6, 30), QTime(21, 59, 59), Qt::UTC)},
                    AcceptedDate{"2025-06-30T23:59:59-05:30",
                                 QDateTime(QDate(2025, 7, 1), QTime(5, 29, 59), Qt::UTC)},
                    AcceptedDate{"2024-02-29T00:00:00Z",
                                 QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC)},
                    AcceptedDate{"1999-12-31T23:59:59-00:00",
                                 QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC)}));

}  // namespace
}  // namespace spotlark
