#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

#include "updater/Release.h"
#include "updater/UpdateError.h"

namespace spotlark {

// Checks a downloaded file, open as it was written, against its feed entry: exact size,
// SHA-256, then the Ed25519 signature by `publicKey`. Empty when every check passed.
std::optional<UpdateError> verifyArtifact(QFile& file, const ReleaseArtifact& artifact,
                                          const QByteArray& publicKey);

// Checks a verified file again before it is handed to the desktop, which opens it by name:
// still a regular file, not a link, of the same size and SHA-256. Empty when it still is.
std::optional<UpdateError> recheckArtifactFile(const QString& path,
                                               const ReleaseArtifact& artifact);

}  // namespace spotlark
