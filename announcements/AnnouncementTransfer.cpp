#include "announcements/AnnouncementTransfer.h"

#include <QNetworkReply>

#include "announcements/AnnouncementDecoder.h"

namespace spotlark {
namespace {

constexpr int kStatusOk = 200;

QString tooLarge(qint64 limit) {
    return QStringLiteral("The announcement feed is larger than %1 bytes").arg(limit);
}

// The target is the server's text, so it is not quoted.
QString refusedRedirect() {
    return QStringLiteral("Refused a redirect to a non-HTTPS address");
}

}  // namespace

AnnouncementTransfer::AnnouncementTransfer(QNetworkReply* reply, qint64 maxBodyBytes,
                                           AnnouncementFetching::Completion completion,
                                           QObject* parent)
    : QObject(parent),
      reply_(reply),
      maxBodyBytes_(maxBodyBytes),
      completion_(std::move(completion)) {
    connect(reply, &QNetworkReply::metaDataChanged, this,
            &AnnouncementTransfer::checkDeclaredLength);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 bytesReceived, qint64) { checkReceived(bytesReceived); });
    connect(reply, &QNetworkReply::redirected, this, &AnnouncementTransfer::checkRedirect);
    connect(reply, &QNetworkReply::finished, this, &AnnouncementTransfer::finish);
}

AnnouncementTransfer::~AnnouncementTransfer() {
    if (!reply_) return;
    reply_->disconnect(this);
    reply_->abort();
    delete reply_.data();
}

void AnnouncementTransfer::checkDeclaredLength() {
    const QVariant declared = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > maxBodyBytes_)
        refuse(tooLarge(maxBodyBytes_));
}

void AnnouncementTransfer::checkReceived(qint64 bytesReceived) {
    if (bytesReceived > maxBodyBytes_) refuse(tooLarge(maxBodyBytes_));
}

// The client's default policy would follow https -> https and refuse https -> http, but any
// other scheme a server names (ftp, file, data) must be refused too, so each hop is checked.
void AnnouncementTransfer::checkRedirect(const QUrl& target) {
    if (target.scheme() == QLatin1String("https")) {
        emit reply_->redirectAllowed();
        return;
    }
    redirectRefused_ = true;
    reply_->abort();
}

void AnnouncementTransfer::refuse(const QString& reason) {
    if (refusedBody_ || reply_->isFinished()) return;
    refusedBody_ = reason;
    reply_->abort();
}

void AnnouncementTransfer::finish() {
    const AnnouncementFetchResult outcome = result();
    reply_->disconnect(this);
    reply_->deleteLater();
    reply_ = nullptr;
    const AnnouncementFetching::Completion completion = std::move(completion_);
    deleteLater();
    completion(outcome);
}

AnnouncementFetchResult AnnouncementTransfer::result() const {
    if (redirectRefused_) return AnnouncementError{refusedRedirect()};
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The client itself stops at a redirect to a scheme it cannot speak (ftp, file); a redirect
    // that went nowhere is as much a refusal as one stopped above.
    const int code = status.toInt();
    if (code >= 300 && code < 400 && reply_->error() != QNetworkReply::NoError) {
        return AnnouncementError{refusedRedirect()};
    }
    // Any answer but 200 is the endpoint saying it has no announcement, whatever its body.
    if (status.isValid() && code != kStatusOk) return std::optional<Announcement>();
    if (refusedBody_) return AnnouncementError{*refusedBody_};
    if (reply_->error() == QNetworkReply::OperationCanceledError) {
        // Only the transfer timeout cancels a reply that was not refused above.
        return AnnouncementError{QStringLiteral("The announcement server did not answer in time")};
    }
    if (reply_->error() != QNetworkReply::NoError) return AnnouncementError{reply_->errorString()};
    if (!status.isValid())
        return AnnouncementError{QStringLiteral("The answer is not an HTTP response")};

    const QByteArray body = reply_->readAll();
    if (body.size() > maxBodyBytes_) return AnnouncementError{tooLarge(maxBodyBytes_)};
    AnnouncementDecodeResult decoded = decodeAnnouncement(body);
    if (auto* error = std::get_if<AnnouncementError>(&decoded)) return *error;
    return std::optional<Announcement>(std::get<Announcement>(std::move(decoded)));
}

}  // namespace spotlark
