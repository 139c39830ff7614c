#include "shortcut/ShortcutValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <limits>

namespace spotlark {
namespace {

// Qt's parser keeps every integral number that fits 64 bits as an integer (3, 3.0 and 3e0
// alike) and shows it as LongLong through QVariant; fractions and larger numbers stay double.
// Reading 3.0 as 3 is what a number decoder on the original desktop did with such text too.
std::optional<std::uint32_t> unsignedMember(const QJsonObject& object, const QString& name) {
    const QVariant number = object.value(name).toVariant();
    if (number.typeId() != QMetaType::LongLong) return std::nullopt;
    const qlonglong value = number.toLongLong();
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<ShortcutValue> ShortcutValue::fromStored(const QJsonValue& stored) {
    if (!stored.isString()) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const auto keyCode = unsignedMember(object, QStringLiteral("carbonKeyCode"));
    const auto modifiers = unsignedMember(object, QStringLiteral("carbonModifiers"));
    if (!keyCode || !modifiers) return std::nullopt;
    return ShortcutValue{*keyCode, *modifiers};
}

QJsonValue ShortcutValue::toStored() const {
    const QJsonObject object{
        {QStringLiteral("carbonKeyCode"), static_cast<qint64>(carbonKeyCode)},
        {QStringLiteral("carbonModifiers"), static_cast<qint64>(carbonModifiers)},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace spotlark
