#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "updater/Release.h"
#include "updater/UpdateError.h"

class QNetworkReply;

namespace spotlark {

class DownloadFile;
class UpdateNetwork;

// The path of a verified file, or why there is none.
using DownloadResult = std::variant<QString, UpdateError>;

// One artifact from the first byte to a verified file. The bytes go into a file without a name
// in the download folder, and are verified from that open file; a transfer that grows beyond
// the stated size is stopped at once, and a file that fails any check is gone before the
// completion hears of it. Only a file that passed every check gets a name.
class ReleaseDownload final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(DownloadResult)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    ReleaseDownload(UpdateNetwork& network, ReleaseArtifact artifact, QByteArray publicKey,
                    QString directory, Progress progress, Completion completion,
                    QObject* parent = nullptr);
    // Stops a transfer still running and deletes its partial file, without calling back.
    ~ReleaseDownload() override;

    // The name the file gets in the download directory: the address's file name with
    // anything but letters, digits and . _ + ~ - replaced, and never hidden. Empty unless the
    // name ends in one of the package types Spotlark is published as.
    static std::optional<QString> fileNameFor(const QUrl& url);

private:
    void start(UpdateNetwork& network);
    void receive();
    void finish();
    void complete(DownloadResult result);
    void fail(UpdateError::Kind kind, const QString& description);

    ReleaseArtifact artifact_;
    QByteArray publicKey_;
    QString directory_;
    Progress progress_;
    Completion completion_;
    std::unique_ptr<DownloadFile> file_;
    QPointer<QNetworkReply> reply_;
    qint64 written_ = 0;
    std::optional<UpdateError> stopped_;
};

}  // namespace spotlark
