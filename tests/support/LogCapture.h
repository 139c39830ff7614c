/*
 * Diverts Qt's logging into one shared list for as long as a LogCapture lives, then puts the
 * previous handler back and empties the list.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace spotlark {

// Records the lines logged while it exists, as "category|level|message".
class LogCapture final {
public:
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::record); }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        lines().clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Static because Qt's handler is a plain function pointer that carries no object.
    static QStringList& lines() {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Indexed by QtMsgType, whose values run debug 0, warning 1, critical 2, fatal 3, info 4.
        static const char* const kLevels[] = {"debug", "warning", "critical", "fatal", "info"};
        lines().append(
            QStringLiteral("%1|%2|%3")
                .arg(QLatin1String(context.category), QLatin1String(kLevels[type]), message));
    }

    QtMessageHandler previous_ = nullptr;
};

}  // namespace spotlark
