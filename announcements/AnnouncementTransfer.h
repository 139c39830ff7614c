#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "announcements/AnnouncementFetching.h"

class QNetworkReply;

namespace spotlark {

// One GET of the feed, from the reply's first byte to the decoded result.
class AnnouncementTransfer final : public QObject {
    Q_OBJECT
public:
    AnnouncementTransfer(QNetworkReply* reply, qint64 maxBodyBytes,
                         AnnouncementFetching::Completion completion, QObject* parent);
    // Aborts a transfer still running without calling back.
    ~AnnouncementTransfer() override;

private:
    void checkDeclaredLength();
    void checkReceived(qint64 bytesReceived);
    void checkRedirect(const QUrl& target);
    void refuse(const QString& reason);
    void finish();
    AnnouncementFetchResult result() const;

    QPointer<QNetworkReply> reply_;
    qint64 maxBodyBytes_;
    AnnouncementFetching::Completion completion_;
    bool redirectRefused_ = false;
    std::optional<QString> refusedBody_;
};

}  // namespace spotlark
