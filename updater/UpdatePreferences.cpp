/*
 * Maps the updater's settings to keys in the preferences store and back. No value is cached here,
 * so each getter asks the store anew and sees what was last written there. Where a default
 * matters, the getter tests the JSON type before converting, because a plain conversion would hide
 * a missing or mistyped value behind false or zero.
 */
#include "updater/UpdatePreferences.h"

#include "announcements/Rfc3339DateTime.h"
#include "platform/PreferencesStore.h"

namespace spotlark {
namespace {

const QString kChecksKey = QStringLiteral("updater.automaticallyChecksForUpdates");
const QString kDownloadsKey = QStringLiteral("updater.automaticallyDownloadsUpdates");
const QString kIntervalKey = QStringLiteral("updater.updateCheckInterval");
const QString kLastCheckedKey = QStringLiteral("updater.lastCheckedAt");
const QString kSkippedKey = QStringLiteral("updater.skippedVersion");
const QString kNotifiedKey = QStringLiteral("updater.notifiedVersion");

}  // namespace

// The store is held by reference and must outlive this object.
UpdatePreferences::UpdatePreferences(PreferencesStore& store, bool checksByDefault)
    : store_(store), checksByDefault_(checksByDefault) {}

bool UpdatePreferences::automaticallyChecksForUpdates() const {
    const QJsonValue value = store_.value(kChecksKey);
    // toBool() alone would turn an absent key into false and so override checksByDefault_ when it
    // is true.
    return value.isBool() ? value.toBool() : checksByDefault_;
}

void UpdatePreferences::setAutomaticallyChecksForUpdates(bool enabled) {
    store_.setValue(kChecksKey, enabled);
}

bool UpdatePreferences::automaticallyDownloadsUpdates() const {
    const QJsonValue value = store_.value(kDownloadsKey);
    return value.isBool() ? value.toBool() : false;
}

void UpdatePreferences::setAutomaticallyDownloadsUpdates(bool enabled) {
    store_.setValue(kDownloadsKey, enabled);
}

double UpdatePreferences::updateCheckInterval() const {
    const QJsonValue value = store_.value(kIntervalKey);
    // No range is enforced: a stored 0 or -5 comes back as it is, and UpdateSchedule keeps its own
    // lower bound.
    return value.isDouble() ? value.toDouble() : kDefaultCheckInterval;
}

void UpdatePreferences::setUpdateCheckInterval(double seconds) {
    store_.setValue(kIntervalKey, seconds);
}

std::optional<QDateTime> UpdatePreferences::lastCheckedAt() const {
    const QJsonValue value = store_.value(kLastCheckedKey);
    return value.isString() ? parseRfc3339DateTime(value.toString()) : std::nullopt;
}

void UpdatePreferences::setLastCheckedAt(const QDateTime& when) {
    // The Z in the format is literal text, so the time must be in UTC first: 14:30 at UTC+2 is
    // stored as 12:30:00Z. Fractions of a second are dropped.
    store_.setValue(kLastCheckedKey, when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
}

QString UpdatePreferences::skippedVersion() const {
    // toString() gives an empty string for an absent key or a value of another type.
    return store_.value(kSkippedKey).toString();
}

void UpdatePreferences::setSkippedVersion(const QString& version) {
    store_.setValue(kSkippedKey, version);
}

QString UpdatePreferences::notifiedVersion() const {
    return store_.value(kNotifiedKey).toString();
}

void UpdatePreferences::setNotifiedVersion(const QString& version) {
    store_.setValue(kNotifiedKey, version);
}

}  // namespace spotlark
