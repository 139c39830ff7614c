#pragma once

#include <QIcon>

namespace spotlark {

// The Settings window's images: the desktop's icon theme where it has a fitting icon, our
// own drawings otherwise. The donation images are always ours.
QIcon generalTabIcon();
QIcon updateTabIcon();
QIcon donationTabIcon();
QIcon bugReportIcon();
QIcon coffeeImage();
QIcon payPalImage();

}  // namespace spotlark
