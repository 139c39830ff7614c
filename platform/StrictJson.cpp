/*
 * Reads string members of a JSON object and throws at the first defect, so callers need no check
 * after each member.
 */
#include "platform/StrictJson.h"

#include <QJsonValue>

namespace spotlark::json {

void reject(const QString& description) {
    throw Rejection{description};
}

QString requiredString(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    // A missing key reads as Undefined, so absence and an explicit null take the same path. An
    // empty string passes.
    if (value.isUndefined() || value.isNull()) {
        reject(QStringLiteral("required member \"%1\" is missing").arg(name));
    }
    if (!value.isString()) reject(QStringLiteral("member \"%1\" is not a string").arg(name));
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) reject(QStringLiteral("member \"%1\" is not a string").arg(name));
    return value.toString();
}

}  // namespace spotlark::json
