#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QUrl>
#include <optional>

#include "updater/ReleaseFeedDecoder.h"

namespace spotlark {

// The release feed is signed as it is served: an Ed25519 signature over the feed's exact
// bytes, published beside it at the feed's address with ".sig" appended, as the base64 of the
// 64 signature bytes on one line. Signing the bytes rather than a reading of them leaves no
// room for two readers to disagree about what was signed.
inline constexpr qint64 kMaxFeedSignatureBytes = 1024;

QUrl feedSignatureUrl(const QUrl& feedUrl);

// The signature file's 64 bytes; empty unless it is exactly one canonical base64 line.
std::optional<QByteArray> parseFeedSignature(QByteArrayView text);

// The feed's content, only when `signatureText` is a valid signature of `feed` by `publicKey`;
// nothing of an unverified feed is read.
ReleaseFeedResult decodeSignedReleaseFeed(const QByteArray& feed, QByteArrayView signatureText,
                                          QByteArrayView publicKey);

}  // namespace spotlark
