/*
 * Defines the logging category that the session watchers write to.
 */
#include "platform/x11/session/SessionLog.h"

namespace spotlark {

Q_LOGGING_CATEGORY(lcSession, "spotlark.session")

}  // namespace spotlark
