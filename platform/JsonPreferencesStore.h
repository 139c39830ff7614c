#pragma once

#include <QJsonObject>
#include <QTimer>

#include "platform/PreferencesStore.h"

namespace spotlark {

// The preferences as one JSON object in a file ($XDG_CONFIG_HOME/spotlark/preferences.json).
// Writes are atomic (temporary file and rename), soon after each change and on destruction.
// A file that is not a JSON object (or not a regular file at all, or too large) is moved aside,
// never deleted, and the store starts empty.
class JsonPreferencesStore final : public PreferencesStore {
    Q_OBJECT
public:
    explicit JsonPreferencesStore(QString path, QObject* parent = nullptr);
    ~JsonPreferencesStore() override;

    // The default location under the XDG configuration directory.
    static QString defaultPath();

    QJsonValue value(const QString& key) const override;
    void setValue(const QString& key, const QJsonValue& value) override;
    void remove(const QString& key) override;

    // Writes pending changes now. Returns false when the file could not be written.
    bool flush();

    QString path() const { return path_; }

private:
    void load();
    void moveAside(const QString& reason);
    void scheduleWrite();

    QString path_;
    QJsonObject values_;
    QTimer writeTimer_;
    bool dirty_ = false;
    // Set when an existing file could be neither read nor moved away: writing would lose it.
    bool readOnly_ = false;
};

}  // namespace spotlark
