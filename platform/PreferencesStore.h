#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>

namespace spotlark {

// The user's typed key-value store. JSON types are kept as they were written, so a number
// stored as a string stays a string and can be told apart.
class PreferencesStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // QJsonValue::Undefined when the key is absent.
    virtual QJsonValue value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QJsonValue& value) = 0;
    virtual void remove(const QString& key) = 0;

signals:
    // Emitted after every set or remove of `key` made through this store.
    void valueChanged(const QString& key);
};

}  // namespace spotlark
