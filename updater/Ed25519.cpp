/*
 * Parses the public key and checks Ed25519 signatures through OpenSSL's EVP interface. Both file
 * variants end in verifyEd25519, the path one by opening the file and handing it to the other,
 * which maps it. A wrong length, a file that cannot be opened or mapped and an OpenSSL error all
 * come back as false, the same as a bad signature.
 */
#include "updater/Ed25519.h"

#include <openssl/evp.h>

#include <QFile>
#include <QRegularExpression>
#include <memory>

namespace spotlark {
namespace {

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

}  // namespace

std::optional<QByteArray> parseEd25519PublicKey(QStringView text) {
    const QString trimmed = text.trimmed().toString();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // The two forms cannot be confused: 64 hex digits read as base64 would give 48 bytes, while 32
    // bytes take 44 base64 characters.
    if (hex.match(trimmed).hasMatch()) return QByteArray::fromHex(trimmed.toLatin1());
    const auto decoded = QByteArray::fromBase64Encoding(
        trimmed.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == kEd25519PublicKeyBytes) return decoded.decoded;
    return std::nullopt;
}

bool verifyEd25519(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature) {
    if (publicKey.size() != kEd25519PublicKeyBytes || signature.size() != kEd25519SignatureBytes) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!key || !context) return false;
    // Ed25519 hashes internally, so no digest is named.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // A negative result means an error rather than a mismatch, so only 1 counts as valid.
    return EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()),
                            bytes(message), size_t(message.size())) == 1;
}

bool verifyEd25519File(QByteArrayView publicKey, const QString& path, QByteArrayView signature) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && verifyEd25519File(publicKey, file, signature);
}

bool verifyEd25519File(QByteArrayView publicKey, QFile& file, QByteArrayView signature) {
    // An empty file cannot be mapped, so it is verified as an empty message.
    if (file.size() == 0) return verifyEd25519(publicKey, QByteArrayView(), signature);
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) return false;
    const bool valid = verifyEd25519(
        publicKey, QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()), signature);
    file.unmap(const_cast<uchar*>(mapped));
    return valid;
}

}  // namespace spotlark
