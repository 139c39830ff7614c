#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace spotlark {

// The SHA-256 of a whole file, read in pieces; empty when the file cannot be read.
std::optional<QByteArray> sha256OfFile(const QString& path);

}  // namespace spotlark
