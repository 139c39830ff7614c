/*
 * Keeps a download nameless until it is finished: create opens an unnamed file, or a hidden
 * temporary one where that fails, and publish links the file into the folder under its final name.
 * Both kinds share one descriptor, which file_ reads and writes through but the destructor closes.
 * An empty standInPath_ tells the unnamed kind, and link and the destructor act on it.
 */
#include "updater/DownloadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace spotlark {

std::unique_ptr<DownloadFile> DownloadFile::create(const QString& directory, QString* error) {
    const QByteArray folder = QFile::encodeName(directory);
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return std::unique_ptr<DownloadFile>(new DownloadFile(directory, fd, QString()));
    // Some file systems (network, FUSE, FAT) cannot make unnamed files.
    QByteArray pattern =
        QFile::encodeName(QDir(directory).filePath(QStringLiteral(".spotlark-download-XXXXXX")));
    // mkostemp fills in the X characters in place, so pattern then holds the name the file really
    // got.
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<DownloadFile>(
        new DownloadFile(directory, fd, QFile::decodeName(pattern)));
}

DownloadFile::DownloadFile(QString directory, int fd, QString standInPath)
    : directory_(std::move(directory)), fd_(fd), standInPath_(std::move(standInPath)) {
    file_.open(fd_, QIODevice::ReadWrite, QFileDevice::DontCloseHandle);
}

DownloadFile::~DownloadFile() {
    // Closed first, as QFile may still hold buffered bytes to write through fd_.
    file_.close();
    ::close(fd_);
    if (!standInPath_.isEmpty()) ::unlink(QFile::encodeName(standInPath_).constData());
}

bool DownloadFile::link(const QString& path) {
    const QByteArray target = QFile::encodeName(path);
    // link() and linkat() never replace an existing name, unlike rename().
    if (standInPath_.isEmpty()) {
        const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd_);
        // AT_SYMLINK_FOLLOW makes the new name point at the open file; without it the /proc entry
        // itself, a symbolic link on another file system, would be the source.
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(),
                        AT_SYMLINK_FOLLOW) == 0;
    }
    if (::link(QFile::encodeName(standInPath_).constData(), target.constData()) != 0) return false;
    ::unlink(QFile::encodeName(standInPath_).constData());
    standInPath_.clear();
    return true;
}

std::optional<QString> DownloadFile::publish(const QString& fileName) {
    if (!file_.flush()) return std::nullopt;
    ::fchmod(fd_, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    const QFileInfo name(fileName);
    const QDir directory(directory_);
    // For spotlark-1.2.tar.gz the second try is "spotlark-1.2.tar (2).gz", as only the last suffix
    // is split off. After 99 taken names it gives up.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString candidate =
            attempt == 1 ? name.fileName()
                         : QStringLiteral("%1 (%2)%3")
                               .arg(name.completeBaseName())
                               .arg(attempt)
                               .arg(name.suffix().isEmpty() ? QString() : "." + name.suffix());
        const QString path = directory.filePath(candidate);
        if (link(path)) return path;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace spotlark
