#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <optional>

namespace spotlark {

inline constexpr int kEd25519PublicKeyBytes = 32;
inline constexpr int kEd25519SignatureBytes = 64;

// Reads the release-signing public key as the build names it: 64 hex digits or the
// base64 of the 32 raw bytes. Empty for an empty or malformed text.
std::optional<QByteArray> parseEd25519PublicKey(QStringView text);

// True only when `signature` is a valid Ed25519 signature of `message` by `publicKey`.
bool verifyEd25519(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);

// Verifies a signature over a whole file, which is mapped rather than read into memory.
bool verifyEd25519File(QByteArrayView publicKey, const QString& path, QByteArrayView signature);
// The same for a file already open for reading.
bool verifyEd25519File(QByteArrayView publicKey, QFile& file, QByteArrayView signature);

}  // namespace spotlark
