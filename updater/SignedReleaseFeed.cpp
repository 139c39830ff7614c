/*
 * Locates, parses and checks the detached signature of a release feed. The order in
 * decodeSignedReleaseFeed() matters: the signature text is parsed, then verified over the raw feed
 * bytes, and only then does the decoder see the feed. Failures of the first two steps carry the
 * kind feedSignature, while the decoder's own errors pass through unchanged.
 */
#include "updater/SignedReleaseFeed.h"

#include "updater/Ed25519.h"

namespace spotlark {

QUrl feedSignatureUrl(const QUrl& feedUrl) {
    QUrl url = feedUrl;
    // Only the path changes, so a query stays behind the suffix: /feed.json?x=1 becomes
    // /feed.json.sig?x=1.
    url.setPath(feedUrl.path() + QStringLiteral(".sig"));
    return url;
}

std::optional<QByteArray> parseFeedSignature(QByteArrayView text) {
    // The 64 bytes take 88 characters, accepted with or without one final newline; a second
    // newline or a carriage return is refused.
    if (text.endsWith('\n')) text.chop(1);
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toByteArray(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // One spelling only, so that the file holds nothing beside the signature.
    if (!decoded || decoded.decoded.size() != kEd25519SignatureBytes ||
        decoded.decoded.toBase64() != text) {
        return std::nullopt;
    }
    return decoded.decoded;
}

ReleaseFeedResult decodeSignedReleaseFeed(const QByteArray& feed, QByteArrayView signatureText,
                                          QByteArrayView publicKey) {
    const std::optional<QByteArray> signature = parseFeedSignature(signatureText);
    if (!signature) {
        return UpdateError{UpdateError::Kind::feedSignature,
                           QStringLiteral("The release feed's signature file is not one line "
                                          "with a 64-byte signature in base64")};
    }
    if (!verifyEd25519(publicKey, feed, *signature)) {
        return UpdateError{UpdateError::Kind::feedSignature,
                           QStringLiteral("The release feed's signature does not match the key "
                                          "built into Spotlark")};
    }
    return decodeReleaseFeed(feed);
}

}  // namespace spotlark
