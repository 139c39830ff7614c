/*
 * Hashes a file through OpenSSL's EVP digest calls in 64 KiB pieces, so that memory use does not
 * grow with the file; the path overload only opens it for the other.
 */
#include "updater/Sha256.h"

#include <openssl/evp.h>

#include <QFile>
#include <memory>

namespace spotlark {

std::optional<QByteArray> sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return sha256OfFile(file);
}

std::optional<QByteArray> sha256OfFile(QFile& file) {
    // Earlier reads may have moved the position, and the digest must cover the skipped bytes too.
    if (!file.seek(0)) return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(buffer.data(), buffer.size());
        // An error must not pass for the end of the file, or a partial digest would be returned.
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.constData(), size_t(count)) != 1) {
            return std::nullopt;
        }
    }
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()),
                           &length) != 1) {
        return std::nullopt;
    }
    // Cuts the buffer to the 32 bytes SHA-256 wrote.
    digest.resize(int(length));
    return digest;
}

}  // namespace spotlark
