#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace spotlark {
namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes) {
    RegularFileRead result;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        result.outcome = RegularFileRead::Outcome::broken;
        result.problem = QStringLiteral("it cannot be opened (%1)").arg(systemError(errno));
        return result;
    }
    struct stat status {};
    result.outcome = RegularFileRead::Outcome::broken;
    if (::fstat(fd, &status) != 0) {
        result.problem = QStringLiteral("it cannot be examined (%1)").arg(systemError(errno));
    } else if (!S_ISREG(status.st_mode)) {
        result.problem = QStringLiteral("it is not a regular file");
    } else {
        // One byte past the limit tells a file at the limit from a larger one, whatever the
        // size fstat reported a moment ago.
        result.bytes.resize(qMin<qint64>(status.st_size, maxBytes) + 1);
        qint64 total = 0;
        for (;;) {
            if (total == result.bytes.size()) {
                if (total > maxBytes) break;
                result.bytes.resize(qMin<qint64>(total * 2, maxBytes + 1));
            }
            const ssize_t n = ::read(fd, result.bytes.data() + total, result.bytes.size() - total);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.problem = QStringLiteral("it cannot be read (%1)").arg(systemError(errno));
                break;
            }
            if (n == 0) break;
            total += n;
        }
        if (result.problem.isEmpty() && total > maxBytes) {
            result.problem = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
        } else if (result.problem.isEmpty()) {
            result.bytes.truncate(total);
            result.outcome = RegularFileRead::Outcome::read;
        }
    }
    ::close(fd);
    if (result.outcome != RegularFileRead::Outcome::read) result.bytes.clear();
    return result;
}

std::optional<QString> moveAside(const QString& path, const QString& label) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'");
    const QString base = path + u'.' + label + u'-' + stamp;
    QString aside = base;
    // Exists even as a dangling link: QFileInfo::exists would follow it and say no.
    for (int n = 1; QFileInfo(aside).isSymLink() || QFileInfo::exists(aside); ++n) {
        aside = base + u'-' + QString::number(n);
    }
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return std::nullopt;
    return aside;
}

}  // namespace spotlark
