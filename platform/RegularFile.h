#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace spotlark {

// What reading a small file of ours found. A named pipe, a device or a link to one in its
// place would block the open or never end a read, so only a regular file (links followed) is
// read, opened without waiting, and never more than the limit allows.
struct RegularFileRead {
    enum class Outcome {
        read,     // `bytes` holds the whole file
        missing,  // nothing there (a dangling link included)
        broken,   // not a regular file, too large or unreadable; `problem` says which
    };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    QString problem;
};

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes);

// Renames `path` (the link itself, when it is one) to "<path>.<label>-<UTC time>", with a
// counter when that name is taken, so that nothing is lost. Returns the new name, or nothing
// when the rename failed.
std::optional<QString> moveAside(const QString& path, const QString& label);

}  // namespace spotlark
