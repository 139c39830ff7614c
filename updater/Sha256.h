#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace spotlark {

// The SHA-256 of a whole file, read in pieces; empty when the file cannot be read.
std::optional<QByteArray> sha256OfFile(const QString& path);
// The same of a file already open for reading, from its first byte.
std::optional<QByteArray> sha256OfFile(QFile& file);

}  // namespace spotlark
