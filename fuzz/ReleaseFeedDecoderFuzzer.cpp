// Feeds arbitrary bytes to the release-feed decoder and checks what must hold for whatever it
// accepts.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "announcements/VersionComparison.h"
#include "updater/ReleaseFeedDecoder.h"

namespace {

// The trap ends the process, which the fuzzer records as a crash together with the input that led
// to it.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

void checkAccepted(const spotlark::Release& release) {
    require(!release.version.trimmed().isEmpty());
    require(spotlark::compareVersions(release.version, release.version) == 0);
    require(release.releasePage.isValid() && release.releasePage.scheme() == u"https");
    // The date is optional and the artifact list may be empty; neither makes a release
    // unacceptable here.
    if (release.publishedAt) require(release.publishedAt->isValid());
    for (const spotlark::ReleaseArtifact& artifact : release.artifacts) {
        require(artifact.url.isValid() && artifact.url.scheme() == u"https");
        require(!artifact.url.fileName().isEmpty());
        // Both ends are inclusive: an empty artifact fails, one of exactly kMaxArtifactBytes
        // passes.
        require(artifact.size >= 1 && artifact.size <= spotlark::kMaxArtifactBytes);
        // Counts raw bytes: a SHA-256 digest has 32, while its hexadecimal spelling would have 64
        // and fail here.
        require(artifact.sha256.size() == 32);
        require(artifact.signature.size() == 64);
        require(!artifact.architecture.isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const spotlark::ReleaseFeedResult result = spotlark::decodeReleaseFeed(bytes);
    if (const auto* release = std::get_if<spotlark::Release>(&result)) {
        checkAccepted(*release);
    } else {
        const auto& error = std::get<spotlark::UpdateError>(result);
        // A refusal must be of the feed kind and carry a description; any other kind of update
        // error coming from the decoder trips the trap.
        require(error.kind == spotlark::UpdateError::Kind::feed && !error.description.isEmpty());
    }
    return 0;
}
