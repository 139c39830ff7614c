/*
 * Declares the updater's logging category for the files that log to it.
 */
#pragma once

#include <QLoggingCategory>

namespace spotlark {

Q_DECLARE_LOGGING_CATEGORY(lcUpdater)

}  // namespace spotlark
