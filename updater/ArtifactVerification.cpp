/*
 * Decides whether a downloaded file is the one its release entry describes, by running the checks
 * from cheapest to dearest and stopping at the first that fails. Each failure becomes a
 * verification error with its own description.
 */
#include "updater/ArtifactVerification.h"

#include <QFileInfo>

#include "updater/Ed25519.h"
#include "updater/Sha256.h"

namespace spotlark {
namespace {

UpdateError failed(const QString& description) {
    return UpdateError{UpdateError::Kind::verification, description};
}

}  // namespace

std::optional<UpdateError> verifyArtifactFile(const QString& path, const ReleaseArtifact& artifact,
                                              const QByteArray& publicKey) {
    // QFileInfo gives size 0 for a missing file, so that case normally shows up as a size
    // mismatch; the size test also spares hashing a truncated download.
    const qint64 size = QFileInfo(path).size();
    if (size != artifact.size) {
        return failed(QStringLiteral("The downloaded file has %1 bytes, but the release has %2")
                          .arg(size)
                          .arg(artifact.size));
    }
    const std::optional<QByteArray> digest = sha256OfFile(path);
    if (!digest) return failed(QStringLiteral("The downloaded file could not be read back"));
    if (*digest != artifact.sha256) {
        return failed(QStringLiteral("The checksum of the downloaded file does not match"));
    }
    if (!verifyEd25519File(publicKey, path, artifact.signature)) {
        return failed(QStringLiteral("The signature of the downloaded file does not match"));
    }
    return std::nullopt;
}

}  // namespace spotlark
