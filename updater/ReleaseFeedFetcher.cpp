#include "updater/ReleaseFeedFetcher.h"

#include <QNetworkReply>
#include <QTimer>

#include "BuildSettings.h"
#include "updater/UpdateNetwork.h"

namespace spotlark {

const QUrl& releaseFeedEndpoint() {
    static const QUrl endpoint(QString::fromUtf8(build::kReleaseFeedUrl), QUrl::StrictMode);
    return endpoint;
}

ReleaseFeedFetcher::ReleaseFeedFetcher(UpdateNetwork& network, QUrl url, QObject* parent)
    : QObject(parent), network_(network), url_(std::move(url)) {}

ReleaseFeedFetcher::~ReleaseFeedFetcher() {
    cancel();
}

void ReleaseFeedFetcher::cancel() {
    completion_ = nullptr;
    if (!reply_) return;
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

void ReleaseFeedFetcher::fetch(Completion completion) {
    cancel();
    completion_ = std::move(completion);
    tooLarge_ = false;
    reply_ = network_.get(url_, QDeadlineTimer(network_.options().feedDeadline));
    if (!reply_) {
        QTimer::singleShot(0, this, [this] {
            if (const Completion completion = std::exchange(completion_, nullptr)) {
                completion(UpdateNetwork::refusedAddress(url_));
            }
        });
        return;
    }
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if ((received > kMaxFeedBytes || total > kMaxFeedBytes) && !tooLarge_) {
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
    const Completion completion = std::exchange(completion_, nullptr);
    if (!completion) return;
    if (tooLarge_) {
        completion(UpdateError{
            UpdateError::Kind::feed,
            QStringLiteral("The release feed is larger than %1 bytes").arg(kMaxFeedBytes)});
        return;
    }
    if (const std::optional<UpdateError> failure = UpdateNetwork::failureOf(*reply)) {
        completion(*failure);
        return;
    }
    completion(decodeReleaseFeed(reply->readAll()));
}

}  // namespace spotlark
