#pragma once

#include <QByteArray>
#include <variant>

#include "updater/Release.h"
#include "updater/UpdateError.h"

namespace spotlark {

using ReleaseFeedResult = std::variant<Release, UpdateError>;

// The largest file a feed may announce; a larger "size" rejects the feed rather than letting
// a broken or hostile feed fill the user's disk.
inline constexpr qint64 kMaxArtifactBytes = qint64(1) << 30;

// Reads the release feed strictly: one bad member, also inside an artifact, rejects the whole
// document with an error of kind `feed` that names the member and what was wrong with it.
ReleaseFeedResult decodeReleaseFeed(const QByteArray& json);

}  // namespace spotlark
