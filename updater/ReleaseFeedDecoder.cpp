/*
 * Turns the feed's JSON text into a Release, or into a feed error that tells what is wrong. The
 * readers of single members throw json::Rejection at the first defect; readArtifacts adds the
 * position of the artifact, and decodeReleaseFeed turns the exception into an UpdateError, so no
 * rejection reaches its caller. There is no partial result: one bad artifact refuses the whole
 * feed. Only the form of hashes and signatures is judged here, not whether they match a file.
 */
#include "updater/ReleaseFeedDecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>

#include "announcements/Rfc3339DateTime.h"
#include "platform/StrictJson.h"

namespace spotlark {
namespace {

using json::optionalString;
using json::reject;
using json::requiredString;

// A rejection names the member and what it should have been, never the value: the value is
// the server's text, and the error goes to a window and to the log, where a newline in it
// would forge a line of its own.

QJsonValue requiredValue(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    // An explicit null is treated like an absent member.
    if (value.isUndefined() || value.isNull()) {
        reject(QStringLiteral("required member \"%1\" is missing").arg(name));
    }
    return value;
}

// Only https addresses are followed, so an http one is a defect of the feed, not a choice.
QUrl requiredHttpsUrl(const QJsonObject& object, const QString& name) {
    const QString text = requiredString(object, name);
    const QUrl url(text, QUrl::StrictMode);
    // QUrl stores the scheme in lower case, so an address written with HTTPS passes as well.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        reject(QStringLiteral("member \"%1\" is not an https address").arg(name));
    }
    return url;
}

qint64 requiredSize(const QJsonObject& object, const QString& name) {
    const QJsonValue value = requiredValue(object, name);
    // A value that is not a number becomes -1 and fails the range; 0 and 1.5 are refused too. The
    // upper bound is tested before the cast to qint64, which is undefined for a double outside
    // that type's range.
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != std::floor(number) || number < 1 ||
        number > double(kMaxArtifactBytes)) {
        reject(QStringLiteral("member \"%1\" is not a whole number of bytes from 1 to %2")
                   .arg(name)
                   .arg(kMaxArtifactBytes));
    }
    return qint64(number);
}

QByteArray requiredHex(const QJsonObject& object, const QString& name, int bytes) {
    const QString text = requiredString(object, name);
    static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]*$"));
    // Two digits make a byte: the 32 bytes of a SHA-256 take 64 characters.
    if (text.size() != 2 * bytes || !lowerHex.match(text).hasMatch()) {
        reject(QStringLiteral("member \"%1\" is not %2 lower-case hex digits")
                   .arg(name)
                   .arg(2 * bytes));
    }
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray requiredBase64(const QJsonObject& object, const QString& name, int bytes) {
    const QString text = requiredString(object, name);
    // The 64 bytes of a signature take 88 characters, padding included, and encoding the decoded
    // bytes again must give the same text. For a single byte, "QR==" carries the same eight bits
    // as "QQ==" but is refused, because encoding yields "QQ==".
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Only the one canonical spelling is accepted, so a feed cannot smuggle bytes past a
    // reader that compares texts.
    if (!decoded || decoded.decoded.size() != bytes ||
        decoded.decoded.toBase64() != text.toLatin1()) {
        reject(QStringLiteral("member \"%1\" is not %2 bytes in base64").arg(name).arg(bytes));
    }
    return decoded.decoded;
}

ReleaseArtifact readArtifact(const QJsonObject& object) {
    ReleaseArtifact artifact;
    artifact.url = requiredHttpsUrl(object, QStringLiteral("url"));
    // An address ending in a slash is refused here. Whether the name is of a package type is left
    // to ReleaseDownload::fileNameFor, so an unknown type does not spoil the feed.
    if (artifact.url.fileName().isEmpty()) {
        reject(QStringLiteral("member \"url\" names no file"));
    }
    artifact.size = requiredSize(object, QStringLiteral("size"));
    artifact.sha256 = requiredHex(object, QStringLiteral("sha256"), 32);
    artifact.signature = requiredBase64(object, QStringLiteral("signature"), 64);
    artifact.architecture = requiredString(object, QStringLiteral("architecture"));
    if (artifact.architecture.isEmpty()) reject(QStringLiteral("member \"architecture\" is empty"));
    return artifact;
}

QList<ReleaseArtifact> readArtifacts(const QJsonObject& document) {
    const QJsonValue value = requiredValue(document, QStringLiteral("artifacts"));
    if (!value.isArray()) reject(QStringLiteral("member \"artifacts\" is not an array"));
    QList<ReleaseArtifact> artifacts;
    const QJsonArray array = value.toArray();
    // An empty array is accepted and gives a release without downloads.
    for (qsizetype index = 0; index < array.size(); ++index) {
        // Caught and thrown again to add the zero-based index: a second artifact without a size
        // reads "artifact 1: required member "size" is missing".
        try {
            if (!array.at(index).isObject()) json::reject(QStringLiteral("it is not an object"));
            artifacts.append(readArtifact(array.at(index).toObject()));
        } catch (const json::Rejection& rejection) {
            reject(QStringLiteral("artifact %1: %2").arg(index).arg(rejection.description));
        }
    }
    return artifacts;
}

Release readRelease(const QJsonObject& document) {
    Release release;
    release.version = requiredString(document, QStringLiteral("version"));
    // Trimmed only for this test; the version is kept as the feed spells it.
    if (release.version.trimmed().isEmpty()) reject(QStringLiteral("member \"version\" is empty"));
    release.releaseNotes = requiredString(document, QStringLiteral("releaseNotes"));
    release.releasePage = requiredHttpsUrl(document, QStringLiteral("releasePage"));
    // The date may be left out, but one that is present and malformed refuses the feed.
    if (const std::optional<QString> text =
            optionalString(document, QStringLiteral("publishedAt"))) {
        release.publishedAt = parseRfc3339DateTime(*text);
        if (!release.publishedAt) {
            reject(QStringLiteral("member \"publishedAt\" is not an RFC 3339 date-time"));
        }
    }
    release.artifacts = readArtifacts(document);
    return release;
}

UpdateError feedError(const QString& description) {
    return UpdateError{UpdateError::Kind::feed, description};
}

}  // namespace

ReleaseFeedResult decodeReleaseFeed(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return feedError(QStringLiteral("The release feed is not valid JSON: %1 at offset %2")
                             .arg(parseError.errorString())
                             .arg(parseError.offset));
    }
    if (!document.isObject())
        return feedError(QStringLiteral("The release feed is not a JSON object"));
    try {
        return readRelease(document.object());
    } catch (const json::Rejection& rejection) {
        return feedError(QStringLiteral("Invalid release feed: %1").arg(rejection.description));
    }
}

}  // namespace spotlark
