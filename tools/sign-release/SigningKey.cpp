/*
 * Makes, loads and stores an Ed25519 key through OpenSSL and signs with it. A key comes either
 * from generate or from load, and both hand the raw OpenSSL pointer to the private constructor,
 * whose shared pointer frees it with the last copy. signFile maps a file and passes the bytes to
 * sign, which does the signing in one call. Failures come back as empty results, with a message
 * where the caller passes one.
 */
#include "SigningKey.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>

namespace spotlark {

void SigningKey::Free::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

std::optional<SigningKey> SigningKey::generate() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) return std::nullopt;
    return SigningKey(key);
}

std::optional<SigningKey> SigningKey::load(const QString& path, QString* error) {
    // The deleter closes the file on every return below; a unique_ptr does not call it for a null
    // pointer, so a failed fopen needs no special care.
    const std::unique_ptr<FILE, decltype(&fclose)> file(fopen(QFile::encodeName(path), "rb"),
                                                        &fclose);
    if (!file) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    EVP_PKEY* key = PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr);
    // Unreadable PEM and a key of another type, such as RSA, end in the same error. EVP_PKEY_free
    // accepts null, so one call covers both cases.
    if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        *error = QStringLiteral("%1 holds no Ed25519 private key in PEM form").arg(path);
        return std::nullopt;
    }
    return SigningKey(key);
}

bool SigningKey::save(const QString& path, QString* error) const {
    // Created owner-only and exclusively, so that the key is never readable by others for a
    // moment and never replaces a key still in use.
    const int fd = ::open(QFile::encodeName(path), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("cannot create %1 (does it exist already?)").arg(path);
        return false;
    }
    // Once fdopen succeeds, the stream owns the descriptor and fclose closes both. Only when it
    // fails is the descriptor still ours to close, hence the two branches below; closing it twice
    // could hit an unrelated file.
    FILE* file = fdopen(fd, "wb");
    const bool written =
        file && PEM_write_PrivateKey(file, key_.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (file) {
        fclose(file);
    } else {
        ::close(fd);
    }
    if (!written) *error = QStringLiteral("cannot write %1").arg(path);
    return written;
}

QByteArray SigningKey::publicKey() const {
    QByteArray raw(32, Qt::Uninitialized);
    size_t length = size_t(raw.size());
    // `length` goes in as the buffer's capacity and comes back as the number of bytes written. On
    // failure the result is an empty array.
    if (EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &length) != 1) {
        return {};
    }
    raw.resize(qsizetype(length));
    return raw;
}

std::optional<QByteArray> SigningKey::sign(QByteArrayView message) const {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing. It also takes the message in one
    // call rather than in pieces, which is why signFile needs the whole file as one block.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1) {
        return std::nullopt;
    }
    QByteArray signature(64, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       size_t(message.size())) != 1) {
        return std::nullopt;
    }
    signature.resize(qsizetype(length));
    return signature;
}

std::optional<QByteArray> SigningKey::signFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // A mapping of zero bytes fails, so an empty file is signed as the empty message instead.
    if (file.size() == 0) return sign(QByteArrayView());
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) return std::nullopt;
    std::optional<QByteArray> signature =
        sign(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
    // Unmapped only after sign has returned, because the view passed to it points straight into
    // the mapping.
    file.unmap(const_cast<uchar*>(mapped));
    return signature;
}

}  // namespace spotlark
