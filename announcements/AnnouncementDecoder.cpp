#include "announcements/AnnouncementDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <functional>

#include "announcements/Rfc3339DateTime.h"

namespace spotlark {
namespace {

// Thrown only inside this file, to leave the member-by-member reading at the first defect.
struct Rejection {
    QString description;
};

[[noreturn]] void reject(const QString& description) {
    throw Rejection{description};
}

QString requiredString(const QJsonObject& document, const QString& name) {
    const QJsonValue value = document.value(name);
    if (value.isUndefined() || value.isNull()) {
        reject(QStringLiteral("required member \"%1\" is missing").arg(name));
    }
    if (!value.isString()) reject(QStringLiteral("member \"%1\" is not a string").arg(name));
    return value.toString();
}

// Absent and null both mean "not given"; any other non-string is a defect.
std::optional<QString> optionalString(const QJsonObject& document, const QString& name) {
    const QJsonValue value = document.value(name);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) reject(QStringLiteral("member \"%1\" is not a string").arg(name));
    return value.toString();
}

// The error names the member and what it should have been, never the value itself: the value
// is the server's text and goes to the log, where a newline in it would forge a second line.
template <typename T>
std::optional<T> optionalParsed(const QJsonObject& document, const QString& name,
                                const std::function<std::optional<T>(const QString&)>& parse,
                                const char* expected) {
    const std::optional<QString> text = optionalString(document, name);
    if (!text) return std::nullopt;
    std::optional<T> parsed = parse(*text);
    if (!parsed)
        reject(QStringLiteral("member \"%1\" is not %2").arg(name, QLatin1String(expected)));
    return parsed;
}

// Only absolute addresses count: a bare word would parse as a relative reference and say
// nothing about where the notice points.
std::optional<QUrl> parseLink(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    return url;
}

Announcement readAnnouncement(const QJsonObject& document) {
    Announcement announcement;
    announcement.id = requiredString(document, QStringLiteral("id"));
    announcement.message = requiredString(document, QStringLiteral("message"));
    const QString severity = requiredString(document, QStringLiteral("severity"));
    const std::optional<Severity> parsedSeverity = severityFromRawValue(severity);
    if (!parsedSeverity) {
        reject(QStringLiteral("member \"severity\" is not one of info, warning and critical"));
    }
    announcement.severity = *parsedSeverity;
    announcement.minAppVersion = optionalString(document, QStringLiteral("minAppVersion"));
    announcement.maxAppVersion = optionalString(document, QStringLiteral("maxAppVersion"));
    announcement.expiresAt = optionalParsed<QDateTime>(
        document, QStringLiteral("expiresAt"),
        [](const QString& text) { return parseRfc3339DateTime(text); },
        "an RFC 3339 date-time with whole seconds and a zone");
    announcement.link =
        optionalParsed<QUrl>(document, QStringLiteral("link"), parseLink, "an absolute URL");
    return announcement;
}

}  // namespace

AnnouncementDecodeResult decodeAnnouncement(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return AnnouncementError{
            QStringLiteral("The announcement is not valid JSON: %1 at offset %2")
                .arg(parseError.errorString())
                .arg(parseError.offset)};
    }
    if (!document.isObject()) {
        return AnnouncementError{QStringLiteral("The announcement is not a JSON object")};
    }
    try {
        return readAnnouncement(document.object());
    } catch (const Rejection& rejection) {
        return AnnouncementError{
            QStringLiteral("Invalid announcement: %1").arg(rejection.description)};
    }
}

}  // namespace spotlark
