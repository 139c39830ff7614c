#pragma once

#include <QIcon>
#include <QPalette>

namespace spotlark {

// The drawings used when the icon theme has no icon of that name.
enum class AnnouncementGlyph { information, warning, error, close };

// The freedesktop theme icon `themeName`, or our own drawing of `glyph` in the palette's
// foreground colour when the theme lacks it.
QIcon announcementIcon(const QString& themeName, AnnouncementGlyph glyph, const QPalette& palette);

}  // namespace spotlark
