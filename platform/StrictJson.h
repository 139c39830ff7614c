#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace spotlark::json {

// Thrown by the readers below to leave a member-by-member reading at its first defect; a
// decoder catches it once and turns it into its own error for the whole document.
struct Rejection {
    QString description;
};

[[noreturn]] void reject(const QString& description);

// Absent or null is "missing"; any other non-string is a defect.
QString requiredString(const QJsonObject& object, const QString& name);
// Absent and null both mean "not given"; any other non-string is a defect.
std::optional<QString> optionalString(const QJsonObject& object, const QString& name);

}  // namespace spotlark::json
