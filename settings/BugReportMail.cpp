/*
 * Builds the bug-report mailto URL, with a fixed subject line, from an address.
 */
#include "settings/BugReportMail.h"

#include <QUrlQuery>

namespace spotlark {

QUrl bugReportMailUrl(const QString& address) {
    if (address.trimmed().isEmpty()) return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes a percent sign in the address literally, not as an escape.
    url.setPath(address, QUrl::DecodedMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Bug report / wish for Spotlark"));
    url.setQuery(query);
    if (!url.isValid()) return {};
    return url;
}

}  // namespace spotlark
