/*
 * Maps a severity to its icon, tint and dismissability, taking the fallback drawings and the info
 * tint from the given palette.
 */
#include "announcements/ui/SeverityPresentation.h"

#include "announcements/ui/AnnouncementIcons.h"

namespace spotlark {

SeverityPresentation severityPresentation(Severity severity, const QPalette& palette) {
    switch (severity) {
        case Severity::warning:
            return {announcementIcon(QStringLiteral("dialog-warning"), AnnouncementGlyph::warning,
                                     palette),
                    QColor(Qt::yellow), true};
        case Severity::critical:
            return {
                announcementIcon(QStringLiteral("dialog-error"), AnnouncementGlyph::error, palette),
                QColor(Qt::red), false};
        case Severity::info:
            break;
    }
    // Info leaves the switch to land here, as would a value outside the enum.
    return {announcementIcon(QStringLiteral("dialog-information"), AnnouncementGlyph::information,
                             palette),
            palette.color(QPalette::Highlight), true};
}

}  // namespace spotlark
