#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "updater/Release.h"
#include "updater/UpdateError.h"

namespace spotlark {

// Checks a downloaded file against its feed entry: exact size, SHA-256, then the Ed25519
// signature by `publicKey`. Empty when every check passed.
std::optional<UpdateError> verifyArtifactFile(const QString& path, const ReleaseArtifact& artifact,
                                              const QByteArray& publicKey);

}  // namespace spotlark
