#pragma once

#include <QString>

namespace spotlark {

// Shows a file selected in the user's file manager (org.freedesktop.FileManager1), or opens
// its folder where no file manager offers that.
void showInFileManager(const QString& filePath);

}  // namespace spotlark
