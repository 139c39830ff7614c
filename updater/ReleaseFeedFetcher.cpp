/*
 * Downloads the release feed and hands the decoded release, or an error, to one completion
 * callback. fetch() begins with cancel(), sets the deadline and calls request(); the reply's end
 * leads to finish(). Without a key finish() decodes at once; with one it keeps the bytes in feed_
 * and requests the signature, so it runs a second time. A filled feed_ is therefore what tells the
 * second stage from the first.
 */
#include "updater/ReleaseFeedFetcher.h"

#include <QNetworkReply>
#include <QTimer>

#include "BuildSettings.h"
#include "updater/SignedReleaseFeed.h"
#include "updater/UpdateNetwork.h"

namespace spotlark {

const QUrl& releaseFeedEndpoint() {
    static const QUrl endpoint(QString::fromUtf8(build::kReleaseFeedUrl), QUrl::StrictMode);
    return endpoint;
}

ReleaseFeedFetcher::ReleaseFeedFetcher(UpdateNetwork& network, QUrl url,
                                       std::optional<QByteArray> publicKey, QObject* parent)
    : QObject(parent), network_(network), url_(std::move(url)), publicKey_(std::move(publicKey)) {}

ReleaseFeedFetcher::~ReleaseFeedFetcher() {
    cancel();
}

void ReleaseFeedFetcher::cancel() {
    completion_ = nullptr;
    feed_.reset();
    if (!reply_) return;
    // abort() emits finished synchronously; if still connected, finish() would run and clear
    // reply_ before the deleteLater() below uses it.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

void ReleaseFeedFetcher::fetch(Completion completion) {
    cancel();
    completion_ = std::move(completion);
    // Set once for both requests: with the default two minutes, a feed that takes 90 seconds
    // leaves 30 for its signature.
    deadline_ = QDeadlineTimer(network_.options().feedDeadline);
    request(url_, kMaxFeedBytes);
}

void ReleaseFeedFetcher::request(const QUrl& url, qint64 limit) {
    limit_ = limit;
    tooLarge_ = false;
    reply_ = network_.get(url, deadline_);
    if (!reply_) {
        QTimer::singleShot(0, this, [this, url] { complete(UpdateNetwork::refusedAddress(url)); });
        return;
    }
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if ((received > limit_ || total > limit_) && !tooLarge_) {
            // Set before abort(), which runs finish() at once, and finish() reads the flag.
            tooLarge_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &ReleaseFeedFetcher::finish);
}

void ReleaseFeedFetcher::finish() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    const bool signature = feed_.has_value();
    std::optional<UpdateError> failure = UpdateNetwork::failureOf(*reply);
    // Replaces what failureOf() made of our own abort, which it would report as a server that did
    // not answer in time.
    if (tooLarge_) {
        failure = UpdateError{UpdateError::Kind::feed,
                              QStringLiteral("%1 is larger than %2 bytes")
                                  .arg(signature ? QStringLiteral("The release feed's signature")
                                                 : QStringLiteral("The release feed"))
                                  .arg(limit_)};
    }
    if (failure) {
        if (signature) {
            failure->kind = UpdateError::Kind::feedSignature;
            failure->description =
                QStringLiteral("The release feed's signature could not be fetched: %1")
                    .arg(failure->description);
        }
        return complete(*failure);
    }
    if (!publicKey_) return complete(decodeReleaseFeed(reply->readAll()));
    if (!signature) {
        feed_ = reply->readAll();
        return request(feedSignatureUrl(url_), kMaxFeedSignatureBytes);
    }
    const QByteArray feed = *std::exchange(feed_, std::nullopt);
    complete(decodeSignedReleaseFeed(feed, reply->readAll(), *publicKey_));
}

void ReleaseFeedFetcher::complete(ReleaseFeedResult result) {
    feed_.reset();
    // The callback is taken out before it runs, so it may call fetch() again without its new
    // completion being lost.
    if (const Completion completion = std::exchange(completion_, nullptr)) {
        completion(std::move(result));
    }
}

}  // namespace spotlark
