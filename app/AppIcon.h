#pragma once

#include <QIcon>

namespace spotlark {

// The pointer with rays, drawn at every size the tray may ask for.
QIcon appIcon();

}  // namespace spotlark
