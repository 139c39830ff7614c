/*
 * Takes one artifact from request to named file. start checks folder and space, opens the file and
 * sends the request; receive appends each chunk, and finish verifies the whole and publishes it.
 * Every way out but destruction ends in complete, which calls the completion at most once. When
 * receive gives up, it records why in stopped_ and aborts the reply, so that the error still
 * travels through finish.
 */
#include "updater/ReleaseDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTimer>

#include "updater/ArtifactVerification.h"
#include "updater/DownloadFile.h"
#include "updater/UpdateNetwork.h"

namespace spotlark {

ReleaseDownload::ReleaseDownload(UpdateNetwork& network, ReleaseArtifact artifact,
                                 QByteArray publicKey, QString directory, Progress progress,
                                 Completion completion, QObject* parent)
    : QObject(parent),
      artifact_(std::move(artifact)),
      publicKey_(std::move(publicKey)),
      directory_(std::move(directory)),
      progress_(std::move(progress)),
      completion_(std::move(completion)) {
    // Reported from the event loop, so that the caller's state is settled before any answer.
    QTimer::singleShot(0, this, [this, &network] { start(network); });
}

ReleaseDownload::~ReleaseDownload() {
    if (reply_) {
        // abort emits finished, which would otherwise run finish and the completion from within
        // the destructor.
        reply_->disconnect(this);
        reply_->abort();
        delete reply_.data();
    }
    // A file not yet verified goes with file_, which never gave it a name.
}

std::optional<QString> ReleaseDownload::fileNameFor(const QUrl& url) {
    // Path separators, decoded from %2F or not, are among the characters replaced.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._+~-]"));
    static const QRegularExpression package(
        QStringLiteral("^[^.].*\\.(deb|rpm|flatpak|tar\\.gz|tar\\.xz)$"));
    // "Spotlark 1.2 (x64).deb" becomes "Spotlark_1.2__x64_.deb"; names such as ".deb" or
    // "notes.txt" fail the package pattern.
    const QString name = url.fileName().replace(unsafe, QStringLiteral("_"));
    if (!package.match(name).hasMatch()) return std::nullopt;
    return name;
}

void ReleaseDownload::start(UpdateNetwork& network) {
    if (!QDir().mkpath(directory_)) {
        fail(UpdateError::Kind::download,
             QStringLiteral("The folder %1 could not be created").arg(directory_));
        return;
    }
    // Asked only after mkpath, as a missing folder has no volume to report. A volume that cannot
    // tell its free space does not stop the download.
    const QStorageInfo volume(directory_);
    if (volume.isValid() && volume.bytesAvailable() >= 0 &&
        volume.bytesAvailable() < artifact_.size) {
        fail(UpdateError::Kind::download,
             QStringLiteral("There is not enough free space in %1").arg(directory_));
        return;
    }
    QString error;
    file_ = DownloadFile::create(directory_, &error);
    if (!file_) {
        fail(UpdateError::Kind::download,
             QStringLiteral("The download could not be stored in %1: %2").arg(directory_, error));
        return;
    }
    reply_ = network.get(artifact_.url,
                         QDeadlineTimer(network.options().downloadDeadline(artifact_.size)));
    if (!reply_) {
        complete(UpdateNetwork::refusedAddress(artifact_.url));
        return;
    }
    connect(reply_, &QNetworkReply::readyRead, this, &ReleaseDownload::receive);
    connect(reply_, &QNetworkReply::finished, this, &ReleaseDownload::finish);
}

void ReleaseDownload::receive() {
    // Reached again through finish after an abort; the bytes left over are not wanted then.
    if (stopped_) return;
    const QByteArray bytes = reply_->readAll();
    // With 900 of 1000 bytes written, a chunk of 200 would make 1100 and is dropped whole.
    if (written_ + bytes.size() > artifact_.size) {
        stopped_ = UpdateError{
            UpdateError::Kind::download,
            QStringLiteral("The download is larger than the stated %1 bytes").arg(artifact_.size)};
        reply_->abort();
        return;
    }
    if (file_->file().write(bytes) != bytes.size()) {
        stopped_ = UpdateError{UpdateError::Kind::download,
                               QStringLiteral("The download could not be written: %1")
                                   .arg(file_->file().errorString())};
        reply_->abort();
        return;
    }
    written_ += bytes.size();
    if (progress_) progress_(written_, artifact_.size);
}

void ReleaseDownload::finish() {
    // Takes what arrived after the last readyRead; without it the tail could be missing from the
    // count below.
    receive();
    QNetworkReply* reply = reply_;
    // Let go of here so that the destructor cannot abort or delete it as well; deleteLater keeps
    // it alive for failureOf and for the signal now being delivered.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    // Goes before failureOf, which would see only the abort and not its cause.
    if (stopped_) return complete(*stopped_);
    if (const std::optional<UpdateError> failure = UpdateNetwork::failureOf(*reply)) {
        return complete(*failure);
    }
    if (written_ != artifact_.size) {
        return fail(UpdateError::Kind::download,
                    QStringLiteral("The download ended after %1 of %2 bytes")
                        .arg(written_)
                        .arg(artifact_.size));
    }
    // Bytes still in QFile's buffer must reach the file before it is verified and named.
    if (!file_->file().flush()) {
        return fail(UpdateError::Kind::download,
                    QStringLiteral("The download could not be written: %1")
                        .arg(file_->file().errorString()));
    }
    if (std::optional<UpdateError> refused = verifyArtifact(file_->file(), artifact_, publicKey_)) {
        return complete(*refused);
    }
    // Dereferenced unchecked: the artifact must have an address that fileNameFor accepts, which
    // FeedSoftwareUpdater::artifactFor sees to.
    const std::optional<QString> path = file_->publish(*fileNameFor(artifact_.url));
    if (!path) {
        return fail(UpdateError::Kind::download,
                    QStringLiteral("The verified file could not be named in %1").arg(directory_));
    }
    file_.reset();
    complete(*path);
}

void ReleaseDownload::fail(UpdateError::Kind kind, const QString& description) {
    complete(UpdateError{kind, description});
}

void ReleaseDownload::complete(DownloadResult result) {
    // A file that failed goes before anyone is told; it never had a name a user could open.
    if (std::holds_alternative<UpdateError>(result)) file_.reset();
    // Moved into a local, so a second call finds nothing and the function outlives this object
    // should the completion delete it.
    const Completion completion = std::exchange(completion_, nullptr);
    if (completion) completion(std::move(result));
}

}  // namespace spotlark
