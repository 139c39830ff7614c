#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QUrl>
#include <chrono>
#include <optional>

#include "updater/UpdateError.h"

class QNetworkReply;

namespace spotlark {

struct UpdateNetworkOptions {
    // Trusted in addition to the system's authorities, never instead of verification.
    QList<QSslCertificate> extraCaCertificates;
    // How long a transfer may go without receiving a byte.
    std::chrono::milliseconds transferTimeout{std::chrono::seconds(30)};
    // How long fetching the feed may take in all, however steadily a server trickles bytes:
    // a check that never ends would hold off every scheduled check after it.
    std::chrono::milliseconds feedDeadline{std::chrono::minutes(2)};
    // A download may take this long, plus the time its stated size needs at the slowest rate.
    std::chrono::milliseconds downloadDeadlineBase{std::chrono::minutes(2)};
    qint64 slowestDownloadBytesPerSecond = 64 * 1024;

    std::chrono::milliseconds downloadDeadline(qint64 size) const {
        return downloadDeadlineBase +
               std::chrono::milliseconds(size * 1000 / slowestDownloadBytesPerSecond);
    }
};

// The one road the updater takes to the network: https only, certificates always verified,
// redirects followed only when they stay on https.
class UpdateNetwork final {
public:
    explicit UpdateNetwork(UpdateNetworkOptions options = {});
    UpdateNetwork(const UpdateNetwork&) = delete;
    UpdateNetwork& operator=(const UpdateNetwork&) = delete;

    // Starts a GET that is stopped when `deadline` expires; nullptr, with nothing sent, for an
    // address that is not https or is still on the reserved .example domain.
    QNetworkReply* get(const QUrl& url, QDeadlineTimer deadline);

    const UpdateNetworkOptions& options() const { return options_; }

    static UpdateError refusedAddress(const QUrl& url);
    // What went wrong with a finished reply that we did not abort ourselves: the transfer, its
    // deadline, a redirect off https, or a status other than 200. Empty for a good answer.
    static std::optional<UpdateError> failureOf(const QNetworkReply& reply);

private:
    UpdateNetworkOptions options_;
    QNetworkAccessManager network_;
};

}  // namespace spotlark
