#pragma once

#include <QString>
#include <QUrl>

namespace spotlark {

// mailto:<address>?subject=Bug%20report%20/%20wish%20for%20Spotlark, or an empty URL when the
// address cannot make one.
QUrl bugReportMailUrl(const QString& address);

}  // namespace spotlark
