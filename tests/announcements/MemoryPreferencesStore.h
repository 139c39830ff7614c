#pragma once

#include <QHash>

#include "platform/PreferencesStore.h"

namespace spotlark {

// The preferences store kept in memory, with a count of writes for "nothing was written" checks.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    QJsonValue value(const QString& key) const override {
        return values_.value(key, QJsonValue(QJsonValue::Undefined));
    }
    void setValue(const QString& key, const QJsonValue& value) override {
        values_.insert(key, value);
        ++writes;
        emit valueChanged(key);
    }
    void remove(const QString& key) override {
        values_.remove(key);
        ++writes;
        emit valueChanged(key);
    }

    int writes = 0;

private:
    QHash<QString, QJsonValue> values_;
};

}  // namespace spotlark
