#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

struct evp_pkey_st;

namespace spotlark {

// An Ed25519 private key for signing releases, kept in a PEM (PKCS #8) file as
// `openssl genpkey -algorithm ed25519` writes it.
class SigningKey final {
public:
    static std::optional<SigningKey> generate();
    // Empty, with `error` set, when the file cannot be read or holds no Ed25519 key.
    static std::optional<SigningKey> load(const QString& path, QString* error);

    // Writes the key readable by its owner only; refuses to replace an existing file.
    bool save(const QString& path, QString* error) const;
    // The 32 raw bytes the program is built with.
    QByteArray publicKey() const;
    // The 64-byte signature of a whole file; empty when the file cannot be read.
    std::optional<QByteArray> signFile(const QString& path) const;

private:
    struct Free {
        void operator()(evp_pkey_st* key) const;
    };
    explicit SigningKey(evp_pkey_st* key) : key_(key, Free{}) {}
    std::optional<QByteArray> sign(QByteArrayView message) const;

    std::shared_ptr<evp_pkey_st> key_;
};

}  // namespace spotlark
