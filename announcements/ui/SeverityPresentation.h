#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

#include "announcements/Severity.h"

namespace spotlark {

// The one place that decides how each severity looks and whether it can be dismissed.
struct SeverityPresentation {
    QIcon icon;
    QColor tint;
    bool isDismissable = true;
};

SeverityPresentation severityPresentation(Severity severity, const QPalette& palette);

}  // namespace spotlark
