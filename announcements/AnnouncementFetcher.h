#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>
#include <chrono>

#include "announcements/AnnouncementFetching.h"

namespace spotlark {

// The built-in feed address, parsed once on first use.
const QUrl& announcementsEndpoint();

struct AnnouncementFetcherOptions {
    // Trusted in addition to the system's authorities, never instead of verification.
    QList<QSslCertificate> extraCaCertificates;
    // A stalled server must not keep a refresh pending for ever.
    std::chrono::milliseconds transferTimeout{std::chrono::seconds(30)};
};

// Fetches the feed over HTTPS and decodes it. Only https is ever contacted, also after a
// redirect; certificates are always verified; only status 200 carries an announcement.
// Answers are kept in an HTTP disk cache in the user's cache directory, so that an unchanged
// feed costs a revalidation (If-None-Match, If-Modified-Since) rather than a download.
class AnnouncementFetcher final : public QObject, public AnnouncementFetching {
    Q_OBJECT
public:
    // The feed is a single small object; a larger body is refused without reading it to the end.
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;

    explicit AnnouncementFetcher(QUrl url = announcementsEndpoint(),
                                 AnnouncementFetcherOptions options = {},
                                 QObject* parent = nullptr);
    ~AnnouncementFetcher() override;

    const QUrl& url() const { return url_; }
    void fetch(Completion completion) override;

private:
    void completeWithoutAsking(Completion completion, AnnouncementFetchResult result);
    void useDiskCache();

    QUrl url_;
    AnnouncementFetcherOptions options_;
    QNetworkAccessManager network_;
    bool cacheInUse_ = false;
    bool notConfiguredLogged_ = false;
};

}  // namespace spotlark
