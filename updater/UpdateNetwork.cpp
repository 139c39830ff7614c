#include "updater/UpdateNetwork.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>

#include "platform/UnconfiguredAddress.h"

namespace spotlark {
namespace {

// An address as an error quotes it: percent-encoded throughout, so that whatever a server put
// into it cannot break a log line or pass for anything but an address.
QString quoted(const QUrl& url) {
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

const char* const kDeadlineExpired = "spotlarkDeadlineExpired";

}  // namespace

UpdateNetwork::UpdateNetwork(UpdateNetworkOptions options) : options_(std::move(options)) {}

QNetworkReply* UpdateNetwork::get(const QUrl& url, QDeadlineTimer deadline) {
    if (url.scheme() != QLatin1String("https") || isUnconfiguredAddress(url)) return nullptr;
    QNetworkRequest request(url);
    // Starting from https this follows https only; a redirect to http ends the transfer with
    // InsecureRedirectError, and schemes the client cannot speak end it too.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(options_.transferTimeout.count()));
    if (!options_.extraCaCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(options_.extraCaCertificates);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = network_.get(request);
    // Qt's transfer timeout only notices silence; a server that sends a byte now and then
    // would keep the transfer open for ever without this.
    auto* expiry = new QTimer(reply);
    expiry->setSingleShot(true);
    QObject::connect(expiry, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kDeadlineExpired, true);
        reply->abort();
    });
    if (!deadline.isForever()) {
        expiry->start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
    }
    return reply;
}

UpdateError UpdateNetwork::refusedAddress(const QUrl& url) {
    if (isUnconfiguredAddress(url)) {
        return UpdateError{UpdateError::Kind::notConfigured,
                           QStringLiteral("This build of Spotlark has no update server: its "
                                          "address, %1, is on the reserved .example domain")
                               .arg(quoted(url))};
    }
    return UpdateError{
        UpdateError::Kind::network,
        QStringLiteral("Refused to contact a non-HTTPS address: %1").arg(quoted(url))};
}

std::optional<UpdateError> UpdateNetwork::failureOf(const QNetworkReply& reply) {
    const auto failed = [](const QString& description) {
        return UpdateError{UpdateError::Kind::network, description};
    };
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto badStatus = [&] {
        return failed(QStringLiteral("%1 answered with HTTP status %2")
                          .arg(quoted(reply.url()))
                          .arg(status.toInt()));
    };
    if (reply.property(kDeadlineExpired).toBool()) {
        return failed(QStringLiteral("%1 did not send everything in the time allowed")
                          .arg(reply.url().host()));
    }
    switch (reply.error()) {
        case QNetworkReply::NoError:
            break;
        case QNetworkReply::InsecureRedirectError:
        case QNetworkReply::ProtocolUnknownError:
            return failed(QStringLiteral("Refused a redirect to a non-HTTPS address: %1")
                              .arg(quoted(reply.header(QNetworkRequest::LocationHeader).toUrl())));
        case QNetworkReply::OperationCanceledError:
            // Only the transfer timeout cancels a reply that the updater did not abort itself.
            return failed(QStringLiteral("%1 did not answer in time").arg(reply.url().host()));
        default:
            // The server answered, but not with the file: its status says more than Qt's text.
            if (status.isValid() && status.toInt() != 200) return badStatus();
            return failed(reply.errorString());
    }
    if (reply.url().scheme() != QLatin1String("https")) return refusedAddress(reply.url());
    if (status.toInt() != 200) return badStatus();
    return std::nullopt;
}

}  // namespace spotlark
