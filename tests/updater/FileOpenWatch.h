#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace spotlark::testing {

// Tells whether anyone opened a file since the watch began, through inotify, so a test can
// prove that a window never reads a path that a feed named.
class FileOpenWatch final {
public:
    explicit FileOpenWatch(const QString& path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(fd_ < 0 ? -1 : inotify_add_watch(fd_, QFile::encodeName(path), IN_OPEN)) {}
    ~FileOpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    bool isWatching() const { return watch_ >= 0; }

    bool wasOpened() {
        alignas(inotify_event) char buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0) opened_ = true;
        return opened_;
    }

private:
    int fd_;
    int watch_;
    bool opened_ = false;
};

}  // namespace spotlark::testing
