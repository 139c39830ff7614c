/*
 * Asks the file manager over D-Bus to select the file and opens the containing folder if that call
 * ends in an error. The function returns before the answer arrives, so the caller learns nothing
 * of the outcome.
 */
#include "updater/ui/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace spotlark {

void showInFileManager(const QString& filePath) {
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    // The watcher has no parent, so it survives a dialog that closes right after the call; the
    // handler must therefore delete it.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [folder](QDBusPendingCallWatcher* done) {
                         if (done->isError()) QDesktopServices::openUrl(folder);
                         done->deleteLater();
                     });
}

}  // namespace spotlark
