#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace spotlark {

// A file being downloaded into a folder, without a name there until it is published: were
// Spotlark killed before, nothing a user could open is left behind. Where the file system
// cannot make unnamed files, a hidden owner-only name stands in, removed again unless the file
// is published. Reads and writes go through the one open file, so what is verified is what
// was written.
class DownloadFile final {
public:
    // Empty, with `error` set, when no file can be made in `directory`.
    static std::unique_ptr<DownloadFile> create(const QString& directory, QString* error);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    QFile& file() { return file_; }

    // Gives the file the first free name of `fileName`, "base (2).suffix", ... in its folder,
    // readable by others but writable by its owner only, and never in place of an existing
    // file. The path, or empty when no name could be given.
    std::optional<QString> publish(const QString& fileName);

private:
    DownloadFile(QString directory, int fd, QString standInPath);
    bool link(const QString& path);

    QString directory_;
    int fd_;
    QString standInPath_;  // empty for an unnamed file
    QFile file_;
};

}  // namespace spotlark
