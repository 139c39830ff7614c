/*
 * Takes the place of the updater's windows and desktop notifications, so that a test can read what
 * a user would have seen and answer as that user. The updater's calls become text lines in a
 * shared list, and the callbacks that come with them are stored. A test then calls choose(),
 * cancel() or activate() to run the stored callback, which leads back into the updater.
 */
#pragma once

#include <QDir>
#include <QStringList>
#include <functional>
#include <optional>

#include "updater/UpdateNotifier.h"
#include "updater/UpdateUserInterface.h"

namespace spotlark::testing {

// Keeps what the updater showed, in order, and the callbacks it handed over.
class RecordingUserInterface final : public UpdateUserInterface {
public:
    void showChecking(std::function<void()> cancel) override {
        shown.append(QStringLiteral("checking"));
        cancel_ = std::move(cancel);
    }
    void showUpToDate(const QString& currentVersion) override {
        shown.append(QStringLiteral("up to date ") + currentVersion);
    }
    void showAvailable(const Release& release, const QString&, Offer offer,
                       std::function<void(Choice)> choose) override {
        // The offer's numeric value picks the suffix, so the entries must keep the order of
        // Offer's enumerators, and a new enumerator needs an entry here. Value 1 with version
        // 2.0.0 gives "available 2.0.0 (release page)".
        const char* const offers[] = {"", " (release page)", " (unverified release page)"};
        shown.append(
            QStringLiteral("available %1%2").arg(release.version, offers[static_cast<int>(offer)]));
        choose_ = std::move(choose);
    }
    void showDownloading(const Release& release, qint64 received, qint64 total,
                         std::function<void()> cancel) override {
        const QString line = QStringLiteral("downloading %1").arg(release.version);
        // Progress arrives many times per download; repeated lines are folded into one so that
        // tests can compare the list.
        if (shown.isEmpty() || shown.last() != line) shown.append(line);
        // The moment the last byte is in, before verification: what a kill now would leave.
        if (received == total && !watchedDirectory.isEmpty()) {
            filesWhenComplete = QDir(watchedDirectory).entryList(QDir::Files | QDir::Hidden);
        }
        lastReceived = received;
        lastTotal = total;
        cancel_ = std::move(cancel);
    }
    void showReady(const Release& release, const ReleaseArtifact&,
                   const QString& filePath) override {
        shown.append(QStringLiteral("ready ") + release.version);
        readyPath = filePath;
    }
    void showError(const UpdateError& error) override {
        shown.append(QStringLiteral("error ") + error.description);
        if (!watchedDirectory.isEmpty()) {
            filesWhenToldOfError = QDir(watchedDirectory).entryList(QDir::Files | QDir::Hidden);
        }
        lastError = error;
    }
    void close() override { shown.append(QStringLiteral("closed")); }

    // The member is emptied before the call, so a callback that stores a new one is not
    // overwritten afterwards. A second call without a new offer throws std::bad_function_call.
    void choose(Choice choice) { std::exchange(choose_, nullptr)(choice); }
    void cancel() { std::exchange(cancel_, nullptr)(); }
    bool hasChoice() const { return bool(choose_); }

    QStringList shown;
    QString readyPath;
    // What a folder held at the moment an error was shown.
    QString watchedDirectory;
    QStringList filesWhenToldOfError;
    // Unset until a download's last byte is reported, so a folder found empty differs from a
    // moment that never came.
    std::optional<QStringList> filesWhenComplete;
    std::optional<UpdateError> lastError;
    qint64 lastReceived = -1;
    qint64 lastTotal = -1;

private:
    std::function<void(Choice)> choose_;
    std::function<void()> cancel_;
};

// Keeps the notifications; activate() plays the user clicking the last one.
class RecordingNotifier final : public UpdateNotifier {
public:
    void notify(const QString& summary, const QString& body, const QString&,
                std::function<void()> activated, std::function<void()>) override {
        summaries.append(summary);
        bodies.append(body);
        activated_ = std::move(activated);
    }
    void activate() { std::exchange(activated_, nullptr)(); }

    QStringList summaries;
    QStringList bodies;

private:
    std::function<void()> activated_;
};

}  // namespace spotlark::testing
