#include "announcements/AnnouncementFetcher.h"

#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>

#include "BuildSettings.h"
#include "announcements/AnnouncementTransfer.h"
#include "announcements/AnnouncementsLogging.h"
#include "platform/UnconfiguredAddress.h"

namespace spotlark {
namespace {

// The feed is one small document; the cache never needs to hold more than a few answers.
constexpr qint64 kMaxCacheBytes = 1024 * 1024;

}  // namespace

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
    if (isUnconfiguredAddress(url_)) {
        if (!notConfiguredLogged_) {
            qCInfo(lcAnnouncements,
                   "Announcements are not configured (the feed address is on the reserved "
                   ".example domain); no feed is fetched");
            notConfiguredLogged_ = true;
        }
        completeWithoutAsking(std::move(completion), std::optional<Announcement>());
        return;
    }
    if (url_.scheme() != QLatin1String("https")) {
        completeWithoutAsking(
            std::move(completion),
            AnnouncementError{
                QStringLiteral("Refusing to fetch announcements from a non-HTTPS address: %1")
                    .arg(url_.toDisplayString())});
        return;
    }
    useDiskCache();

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

// Completions always come later, as they do after a transfer, so callers see one behaviour.
void AnnouncementFetcher::completeWithoutAsking(Completion completion,
                                                AnnouncementFetchResult result) {
    QTimer::singleShot(0, this, [completion = std::move(completion), result = std::move(result)] {
        completion(result);
    });
}

// Made on the first real fetch, so that a build without a feed leaves no cache folder behind.
void AnnouncementFetcher::useDiskCache() {
    if (cacheInUse_) return;
    cacheInUse_ = true;
    const QString location = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (location.isEmpty()) return;
    auto* cache = new QNetworkDiskCache;
    cache->setCacheDirectory(location + QStringLiteral("/announcements"));
    cache->setMaximumCacheSize(kMaxCacheBytes);
    network_.setCache(cache);  // the network manager owns it from here
}

}  // namespace spotlark
