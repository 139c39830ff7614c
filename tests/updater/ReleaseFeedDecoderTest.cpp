/*
 * Checks the release feed decoder on JSON built in memory, with no network or files. A valid
 * document comes from feed(), each test changes one thing in it, and decodeReleaseFeed() must
 * return either a Release or an UpdateError of kind feed. A table of single defects checks which
 * member the error names, and further tests check that the server's own text stays out of the
 * error. Because the starting document is valid, a rejection can only come from the change a test
 * made.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "updater/ReleaseFeedDecoder.h"

namespace spotlark {
namespace {

// The 64 bytes become 88 base64 characters that end in two padding signs; the padding case below
// cuts off exactly those two.
const QByteArray kSignature = QByteArray(64, '\x5a').toBase64();
// Each pair of digits is one byte, so the decoded checksum must be 32 bytes of 0xaa.
const QString kSha = QString(64, u'a');

QJsonObject artifact() {
    return QJsonObject{{"url", "https://downloads.spotlark.example/spotlark_2.0_amd64.deb"},
                       {"size", 1234},
                       {"sha256", kSha},
                       {"signature", QString::fromLatin1(kSignature)},
                       {"architecture", "x86_64"}};
}

QJsonObject feed() {
    return QJsonObject{{"version", "2.0"},
                       {"releaseNotes", "* New"},
                       {"releasePage", "https://spotlark.example/releases/2.0"},
                       {"artifacts", QJsonArray{artifact()}}};
}

QByteArray bytes(const QJsonObject& object) {
    return QJsonDocument(object).toJson();
}

TEST(ReleaseFeedDecoder, ReadsAWholeFeed) {
    QJsonObject document = feed();
    document["publishedAt"] = "2026-12-01T10:00:00+01:00";
    document["title"] = "ignored";
    const ReleaseFeedResult result = decodeReleaseFeed(bytes(document));
    // The message after << is evaluated only when the assertion fails, so std::get<UpdateError>
    // does not throw when the result is a Release.
    ASSERT_TRUE(std::holds_alternative<Release>(result))
        << std::get<UpdateError>(result).description.toStdString();
    const Release& release = std::get<Release>(result);
    EXPECT_EQ(release.version, "2.0");
    EXPECT_EQ(release.releaseNotes, "* New");
    EXPECT_EQ(release.releasePage, QUrl("https://spotlark.example/releases/2.0"));
    // The feed says 10:00 at an offset of +01:00, which is 09:00 in UTC.
    EXPECT_EQ(release.publishedAt, QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    // A fatal assertion, because front() on an empty list below would be undefined behaviour.
    ASSERT_EQ(release.artifacts.size(), 1);
    const ReleaseArtifact& file = release.artifacts.front();
    EXPECT_EQ(file.size, 1234);
    EXPECT_EQ(file.sha256, QByteArray(32, '\xaa'));
    EXPECT_EQ(file.signature, QByteArray(64, '\x5a'));
    EXPECT_EQ(file.architecture, "x86_64");
}

// One defect each; every one must reject the whole document and name what failed.
struct Defect {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(QJsonObject&)> damage;
    // A part of the expected description, not the whole of it, so the wording around it may
    // change.
    const char* error;
};

class ReleaseFeedDefect : public ::testing::TestWithParam<Defect> {};

// Replaces the whole artifact list with one fresh artifact that has a single member changed, so an
// earlier change to the list is lost. An undefined value removes the member, which is how a case
// asks for a missing one.
void setArtifact(QJsonObject& document, const char* member, const QJsonValue& value) {
    QJsonObject file = artifact();
    if (value.isUndefined()) {
        file.remove(member);
    } else {
        file[member] = value;
    }
    document["artifacts"] = QJsonArray{file};
}

TEST_P(ReleaseFeedDefect, RejectsTheDocument) {
    QJsonObject document = feed();
    GetParam().damage(document);
    const ReleaseFeedResult result = decodeReleaseFeed(bytes(document));
    ASSERT_TRUE(std::holds_alternative<UpdateError>(result));
    const UpdateError& error = std::get<UpdateError>(result);
    EXPECT_EQ(error.kind, UpdateError::Kind::feed);
    EXPECT_TRUE(error.description.contains(QString::fromUtf8(GetParam().error)))
        << error.description.toStdString();
}

const QJsonValue kAbsent = QJsonValue(QJsonValue::Undefined);

// Each row damages one member and states the words that must appear in the error. Null counts as
// missing and a lone space as empty. The sizes cover both ends of the range: zero is refused, and
// so is one byte more than kMaxArtifactBytes. Checksums fail for length, for upper case and for
// letters beyond f.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseFeedDefect,
    ::testing::Values(
        Defect{"NoVersion", [](QJsonObject& d) { d.remove("version"); }, "\"version\" is missing"},
        Defect{"NullVersion", [](QJsonObject& d) { d["version"] = QJsonValue(); },
               "\"version\" is missing"},
        Defect{"NumericVersion", [](QJsonObject& d) { d["version"] = 2; },
               "\"version\" is not a string"},
        Defect{"EmptyVersion", [](QJsonObject& d) { d["version"] = " "; }, "\"version\" is empty"},
        Defect{"NoNotes", [](QJsonObject& d) { d.remove("releaseNotes"); },
               "\"releaseNotes\" is missing"},
        Defect{"HttpReleasePage",
               [](QJsonObject& d) { d["releasePage"] = "http://spotlark.example/"; },
               "not an https address"},
        Defect{"RelativeReleasePage", [](QJsonObject& d) { d["releasePage"] = "releases"; },
               "not an https address"},
        Defect{"FractionalPublishedAt",
               [](QJsonObject& d) { d["publishedAt"] = "2026-12-01T10:00:00.5Z"; },
               "\"publishedAt\" is not an RFC 3339"},
        Defect{"NoArtifacts", [](QJsonObject& d) { d.remove("artifacts"); },
               "\"artifacts\" is missing"},
        Defect{"ArtifactsNotArray", [](QJsonObject& d) { d["artifacts"] = artifact(); },
               "\"artifacts\" is not an array"},
        Defect{"ArtifactNotObject", [](QJsonObject& d) { d["artifacts"] = QJsonArray{"x"}; },
               "artifact 0: it is not an object"},
        Defect{"HttpArtifact",
               [](QJsonObject& d) {
                   setArtifact(d, "url", "http://downloads.spotlark.example/a.deb");
               },
               "artifact 0: member \"url\" is not an https address"},
        Defect{"ArtifactWithoutFileName",
               [](QJsonObject& d) { setArtifact(d, "url", "https://downloads.spotlark.example/"); },
               "names no file"},
        Defect{"NoSize", [](QJsonObject& d) { setArtifact(d, "size", kAbsent); },
               "\"size\" is missing"},
        Defect{"SizeAsText", [](QJsonObject& d) { setArtifact(d, "size", "1234"); },
               "\"size\" is not a whole number"},
        Defect{"FractionalSize", [](QJsonObject& d) { setArtifact(d, "size", 12.5); },
               "\"size\" is not a whole number"},
        Defect{"ZeroSize", [](QJsonObject& d) { setArtifact(d, "size", 0); },
               "\"size\" is not a whole number"},
        Defect{"HugeSize",
               [](QJsonObject& d) { setArtifact(d, "size", double(kMaxArtifactBytes) + 1); },
               "\"size\" is not a whole number"},
        Defect{"ShortSha", [](QJsonObject& d) { setArtifact(d, "sha256", QString(62, u'a')); },
               "\"sha256\" is not 64 lower-case hex digits"},
        Defect{"UpperCaseSha", [](QJsonObject& d) { setArtifact(d, "sha256", QString(64, u'A')); },
               "\"sha256\" is not 64"},
        Defect{"NonHexSha", [](QJsonObject& d) { setArtifact(d, "sha256", QString(64, u'g')); },
               "\"sha256\" is not 64"},
        Defect{"ShortSignature",
               [](QJsonObject& d) {
                   // Valid base64 that decodes to 63 bytes, so it is the decoded length that fails
                   // here and not the encoding.
                   setArtifact(d, "signature", QString::fromLatin1(QByteArray(63, 'x').toBase64()));
               },
               "\"signature\" is not 64 bytes"},
        Defect{"SignatureNotBase64",
               [](QJsonObject& d) { setArtifact(d, "signature", QString(88, u'*')); },
               "\"signature\" is not 64 bytes"},
        Defect{"SignatureWithoutPadding",
               [](QJsonObject& d) {
                   // Without its two padding signs the text still holds all 64 bytes, yet it must
                   // be refused: the decoder has to insist on strict base64 and not just count the
                   // decoded bytes.
                   setArtifact(d, "signature", QString::fromLatin1(kSignature).chopped(2));
               },
               "\"signature\" is not 64 bytes"},
        Defect{"NoArchitecture", [](QJsonObject& d) { setArtifact(d, "architecture", kAbsent); },
               "\"architecture\" is missing"},
        Defect{"EmptyArchitecture", [](QJsonObject& d) { setArtifact(d, "architecture", ""); },
               "\"architecture\" is empty"}),
    [](const ::testing::TestParamInfo<Defect>& info) { return info.param.name; });

// A rejected member's text is the server's: quoted in an error it would reach the error
// window and the log, where a newline forges a second line.
TEST(ReleaseFeedDecoder, ErrorsNameTheMemberButNeverQuoteIt) {
    // The marker word HOSTILE reveals any copying of the text, and the newline and markup are what
    // would do harm in a log or a window.
    const QString hostile = QStringLiteral("x<b>\nforged|warning|HOSTILE</b>");
    const std::vector<std::function<void(QJsonObject&)>> damages{
        [&](QJsonObject& d) { d["releasePage"] = hostile; },
        [&](QJsonObject& d) { d["publishedAt"] = hostile; },
        [&](QJsonObject& d) { setArtifact(d, "url", hostile); },
        [&](QJsonObject& d) { setArtifact(d, "url", "https://spotlark.example/" + hostile + "/"); },
        [&](QJsonObject& d) { setArtifact(d, "sha256", hostile); },
        [&](QJsonObject& d) { setArtifact(d, "signature", hostile); },
        [&](QJsonObject& d) { d["version"] = QJsonArray{hostile}; },
    };
    for (std::size_t index = 0; index < damages.size(); ++index) {
        QJsonObject document = feed();
        damages[index](document);
        const ReleaseFeedResult result = decodeReleaseFeed(bytes(document));
        ASSERT_TRUE(std::holds_alternative<UpdateError>(result)) << index;
        const QString description = std::get<UpdateError>(result).description;
        // The quotation mark shows that a member name is present, since the decoder puts names in
        // quotes. Without this check a vague error that names nothing would pass too.
        EXPECT_TRUE(description.contains(u'"')) << index << description.toStdString();
        EXPECT_FALSE(description.contains(QStringLiteral("HOSTILE")))
            << index << description.toStdString();
        EXPECT_FALSE(description.contains(u'\n')) << index;
    }
}

TEST(ReleaseFeedDecoder, RejectsWhatIsNotAnObject) {
    // The first text wraps a valid feed in an array, so only the outer type can be at fault. The
    // others are a bare string, null, JSON that breaks off and no bytes at all.
    for (const QByteArray& text :
         {QByteArray("[") + bytes(feed()) + "]", QByteArray("\"2.0\""), QByteArray("null"),
          QByteArray("{\"version\": "), QByteArray()}) {
        const ReleaseFeedResult result = decodeReleaseFeed(text);
        ASSERT_TRUE(std::holds_alternative<UpdateError>(result)) << text.toStdString();
        EXPECT_EQ(std::get<UpdateError>(result).kind, UpdateError::Kind::feed);
    }
}

// An empty list is valid while a missing one is a defect: a release can exist without a file to
// download, and the feed still tells of its version.
TEST(ReleaseFeedDecoder, AcceptsAFeedWithNoArtifacts) {
    QJsonObject document = feed();
    document["artifacts"] = QJsonArray();
    const ReleaseFeedResult result = decodeReleaseFeed(bytes(document));
    ASSERT_TRUE(std::holds_alternative<Release>(result));
    EXPECT_TRUE(std::get<Release>(result).artifacts.isEmpty());
}

}  // namespace
}  // namespace spotlark
