#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

#include "updater/ReleaseFeedDecoder.h"

class QNetworkReply;

namespace spotlark {

class UpdateNetwork;

// The built-in release feed address, parsed once on first use.
const QUrl& releaseFeedEndpoint();

// GETs the release feed and, given a key, its signature, and decodes the feed only once the
// signature matched; one fetch at a time, both within the feed's deadline.
class ReleaseFeedFetcher final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(ReleaseFeedResult)>;
    // Release notes make the feed larger than a notice, but never this large.
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;

    // Without a key the feed is read unverified, as a build without one can only show it.
    ReleaseFeedFetcher(UpdateNetwork& network, QUrl url, std::optional<QByteArray> publicKey,
                       QObject* parent = nullptr);
    ~ReleaseFeedFetcher() override;

    // Starts a fetch, dropping one still running. `completion` runs once, later, on the main
    // thread, unless the fetch is cancelled or this fetcher destroyed first.
    void fetch(Completion completion);
    void cancel();

private:
    void request(const QUrl& url, qint64 limit);
    void finish();
    void complete(ReleaseFeedResult result);

    UpdateNetwork& network_;
    QUrl url_;
    std::optional<QByteArray> publicKey_;
    QPointer<QNetworkReply> reply_;
    Completion completion_;
    QDeadlineTimer deadline_;
    qint64 limit_ = 0;
    bool tooLarge_ = false;
    // The feed's bytes while its signature is being fetched.
    std::optional<QByteArray> feed_;
};

}  // namespace spotlark
