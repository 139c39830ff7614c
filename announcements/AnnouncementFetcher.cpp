#include "announcements/AnnouncementFetcher.h"

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include "BuildSettings.h"
#include "announcements/AnnouncementTransfer.h"

namespace spotlark {

const QUrl& announcementsEndpoint() {
    static const QUrl endpoint(QString::fromUtf8(build::kAnnouncementsUrl), QUrl::StrictMode);
    return endpoint;
}

AnnouncementFetcher::AnnouncementFetcher(QUrl url, AnnouncementFetcherOptions options,
                                         QObject* parent)
    : QObject(parent), url_(std::move(url)), options_(std::move(options)) {}

AnnouncementFetcher::~AnnouncementFetcher() {
    // Transfers still running are dropped without calling back: their owners may be halfway
    // through their own destruction.
    qDeleteAll(findChildren<AnnouncementTransfer*>(Qt::FindDirectChildrenOnly));
}

void AnnouncementFetcher::fetch(Completion completion) {
    if (url_.scheme() != QLatin1String("https")) {
        const AnnouncementError refusal{
            QStringLiteral("Refusing to fetch announcements from a non-HTTPS address: %1")
                .arg(url_.toDisplayString())};
        QTimer::singleShot(0, this,
                           [completion = std::move(completion), refusal] { completion(refusal); });
        return;
    }

    QNetworkRequest request(url_);
    // Every hop is checked by the transfer, which only lets https redirects through.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(options_.transferTimeout.count()));
    if (!options_.extraCaCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(options_.extraCaCertificates);
        request.setSslConfiguration(tls);
    }
    new AnnouncementTransfer(network_.get(request), kMaxBodyBytes, std::move(completion), this);
}

}  // namespace spotlark
