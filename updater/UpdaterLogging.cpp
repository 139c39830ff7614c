/*
 * Defines the logging category under which the updater's messages appear.
 */
#include "updater/UpdaterLogging.h"

namespace spotlark {

Q_LOGGING_CATEGORY(lcUpdater, "spotlark.updater")

}  // namespace spotlark
