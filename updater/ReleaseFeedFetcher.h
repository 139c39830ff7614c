#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

#include "updater/ReleaseFeedDecoder.h"

class QNetworkReply;

namespace spotlark {

class UpdateNetwork;

// The built-in release feed address, parsed once on first use.
const QUrl& releaseFeedEndpoint();

// GETs the release feed and decodes it, one fetch at a time.
class ReleaseFeedFetcher final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(ReleaseFeedResult)>;
    // Release notes make the feed larger than a notice, but never this large.
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;

    ReleaseFeedFetcher(UpdateNetwork& network, QUrl url, QObject* parent = nullptr);
    ~ReleaseFeedFetcher() override;

    // Starts a fetch, dropping one still running. `completion` runs once, later, on the main
    // thread, unless the fetch is cancelled or this fetcher destroyed first.
    void fetch(Completion completion);
    void cancel();

private:
    void finish();

    UpdateNetwork& network_;
    QUrl url_;
    QPointer<QNetworkReply> reply_;
    Completion completion_;
    bool tooLarge_ = false;
};

}  // namespace spotlark
