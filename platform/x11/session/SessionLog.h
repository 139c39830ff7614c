/*
 * Declares the logging category shared by the session sources.
 */
#pragma once

#include <QLoggingCategory>

namespace spotlark {

Q_DECLARE_LOGGING_CATEGORY(lcSession)

}  // namespace spotlark
