/*
 * Stands in for stored preferences with a JSON object in memory, counting writes and announcing
 * each changed key after the change is made.
 */
#pragma once

#include <QJsonObject>

#include "platform/PreferencesStore.h"

namespace spotlark::testing {

class MemoryPreferencesStore final : public PreferencesStore {
public:
    QJsonValue value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QJsonValue& value) override {
        values.insert(key, value);
        ++writes;
        emit valueChanged(key);
    }
    void remove(const QString& key) override {
        values.remove(key);
        // Counts and signals even when the key was absent.
        ++writes;
        emit valueChanged(key);
    }

    QJsonObject values;
    int writes = 0;
};

}  // namespace spotlark::testing
