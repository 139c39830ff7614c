#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace spotlark {

// One downloadable file of a release, with what it must be to be trusted.
struct ReleaseArtifact {
    QUrl url;              // always https
    qint64 size = 0;       // exact size in bytes
    QByteArray sha256;     // 32 raw bytes
    QByteArray signature;  // 64 raw bytes, Ed25519 over the whole file
    QString architecture;  // as QSysInfo::buildCpuArchitecture() names it

    friend bool operator==(const ReleaseArtifact&, const ReleaseArtifact&) = default;
};

// The newest release as the release feed describes it. A plain value.
struct Release {
    QString version;
    QString releaseNotes;  // Markdown
    QUrl releasePage;      // always https
    std::optional<QDateTime> publishedAt;
    QList<ReleaseArtifact> artifacts;

    friend bool operator==(const Release&, const Release&) = default;
};

}  // namespace spotlark
