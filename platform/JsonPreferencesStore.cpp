/*
 * Keeps the preferences as one JSON object in memory and writes the whole file after changes
 * settle. The constructor loads the file; setValue() and remove() change the object, mark it dirty
 * and start the timer; flush() saves when the timer fires or the store is destroyed. An unusable
 * file is moved out of the way first, and if that fails, writing is blocked.
 */
#include "platform/JsonPreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/RegularFile.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcPreferences, "spotlark.preferences")

// Changes arriving together (a slider drag) are written once.
constexpr int kWriteDelayMs = 250;
// A preferences file is a handful of keys; anything far larger is not ours to parse.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

}  // namespace

JsonPreferencesStore::JsonPreferencesStore(QString path, QObject* parent)
    : PreferencesStore(parent), path_(std::move(path)) {
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(kWriteDelayMs);
    connect(&writeTimer_, &QTimer::timeout, this, &JsonPreferencesStore::flush);
    load();
}

JsonPreferencesStore::~JsonPreferencesStore() {
    flush();
}

QString JsonPreferencesStore::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification asks.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
    return base + "/spotlark/preferences.json";
}

QJsonValue JsonPreferencesStore::value(const QString& key) const {
    return values_.value(key);
}

void JsonPreferencesStore::setValue(const QString& key, const QJsonValue& value) {
    values_.insert(key, value);
    scheduleWrite();
    // Emitted after the change, so listeners read the new value; setting an equal value emits too.
    emit valueChanged(key);
}

void JsonPreferencesStore::remove(const QString& key) {
    values_.remove(key);
    scheduleWrite();
    emit valueChanged(key);
}

bool JsonPreferencesStore::flush() {
    writeTimer_.stop();
    // The result tells whether nothing is left unsaved: true without changes, false for changes
    // held back by readOnly_.
    if (!dirty_ || readOnly_) return !dirty_;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // QSaveFile writes a temporary file that replaces the old one only in commit(), so a failed
    // write leaves the old preferences intact.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPreferences, "Cannot write %s: %s", qPrintable(path_),
                  qPrintable(file.errorString()));
        return false;
    }
    file.write(QJsonDocument(values_).toJson(QJsonDocument::Indented));
    // Write errors surface here as well. dirty_ then stays set, and the next change or flush()
    // tries again.
    if (!file.commit()) {
        qCWarning(lcPreferences, "Cannot write %s: %s", qPrintable(path_),
                  qPrintable(file.errorString()));
        return false;
    }
    dirty_ = false;
    return true;
}

void JsonPreferencesStore::load() {
    const RegularFileRead file = readRegularFile(path_, kMaxFileSize);
    // Normal on a first run: the store starts empty, without a warning.
    if (file.outcome == RegularFileRead::Outcome::missing) return;
    if (file.outcome == RegularFileRead::Outcome::broken) {
        moveAside(file.problem);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        moveAside(QStringLiteral("it is not valid JSON (%1 at offset %2)")
                      .arg(error.errorString())
                      .arg(error.offset));
        return;
    }
    // An array at the top level is valid JSON too, but has no keys to look up.
    if (!document.isObject()) {
        moveAside(QStringLiteral("it does not hold a JSON object"));
        return;
    }
    values_ = document.object();
}

void JsonPreferencesStore::moveAside(const QString& reason) {
    // The qualifier is needed: the member of the same name would hide the free function.
    if (const auto aside = spotlark::moveAside(path_, QStringLiteral("corrupt"))) {
        qCWarning(lcPreferences,
                  "Ignoring %s because %s; it was moved to %s and the defaults are used",
                  qPrintable(path_), qPrintable(reason), qPrintable(*aside));
    } else {
        // From now on flush() leaves the file alone; changes live in memory only.
        readOnly_ = true;
        qCWarning(lcPreferences,
                  "Ignoring %s because %s; it could not be moved aside either, so the defaults are "
                  "used and changes are not saved, to keep the file as it is",
                  qPrintable(path_), qPrintable(reason));
    }
}

void JsonPreferencesStore::scheduleWrite() {
    dirty_ = true;
    // Starting again resets the delay: changes at 0, 100 and 200 ms cause one write at 450 ms.
    writeTimer_.start();
}

}  // namespace spotlark
