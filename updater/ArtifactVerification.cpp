/*
 * Decides whether a downloaded file matches its feed entry and returns an error of the
 * verification kind for the first check that fails. Both entry points share the size and digest
 * comparison. Only verifyArtifact also checks the signature, so recheckArtifactFile is meant for
 * an entry and file that have already passed it.
 */
#include "updater/ArtifactVerification.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "updater/Ed25519.h"
#include "updater/Sha256.h"

namespace spotlark {
namespace {

UpdateError failed(const QString& description) {
    return UpdateError{UpdateError::Kind::verification, description};
}

std::optional<UpdateError> checkSizeAndDigest(QFile& file, const ReleaseArtifact& artifact) {
    const qint64 size = file.size();
    // Compared first because it is cheap: a cut-off download is reported without hashing it.
    if (size != artifact.size) {
        return failed(QStringLiteral("The downloaded file has %1 bytes, but the release has %2")
                          .arg(size)
                          .arg(artifact.size));
    }
    const std::optional<QByteArray> digest = sha256OfFile(file);
    if (!digest) return failed(QStringLiteral("The downloaded file could not be read back"));
    if (*digest != artifact.sha256) {
        return failed(QStringLiteral("The checksum of the downloaded file does not match"));
    }
    return std::nullopt;
}

}  // namespace

std::optional<UpdateError> verifyArtifact(QFile& file, const ReleaseArtifact& artifact,
                                          const QByteArray& publicKey) {
    if (std::optional<UpdateError> mismatch = checkSizeAndDigest(file, artifact)) return mismatch;
    if (!verifyEd25519File(publicKey, file, artifact.signature)) {
        return failed(QStringLiteral("The signature of the downloaded file does not match"));
    }
    return std::nullopt;
}

std::optional<UpdateError> recheckArtifactFile(const QString& path,
                                               const ReleaseArtifact& artifact) {
    // Not through a link, and without waiting on a pipe put in the file's place.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    // The order matters: fstat runs only on an open descriptor. No QFile owns the descriptor yet,
    // so this branch closes it itself.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0) ::close(fd);
        return failed(QStringLiteral("The downloaded file is gone or no longer a plain file"));
    }
    QFile file;
    // Hands the descriptor over, to be closed with the QFile. Reading through it keeps the checks
    // on the file that fstat examined, even if the path is renamed meanwhile.
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return checkSizeAndDigest(file, artifact);
}

}  // namespace spotlark
