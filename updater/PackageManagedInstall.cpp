#include "updater/PackageManagedInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace spotlark {

bool isInstalledByPackageManager(const QString& programPath) {
    const QFileInfo program(programPath);
    // The path as started and the one behind its links (/bin is /usr/bin on merged systems).
    const QSet<QString> paths{program.absoluteFilePath(), program.canonicalFilePath()};
    const QDir info(QDir(qEnvironmentVariable("DPKG_ADMINDIR", QStringLiteral("/var/lib/dpkg")))
                        .filePath(QStringLiteral("info")));
    // The file list of the package, named with its architecture on multi-arch systems.
    const QStringList lists = info.entryList(
        {QStringLiteral("spotlark.list"), QStringLiteral("spotlark:*.list")}, QDir::Files);
    for (const QString& name : lists) {
        QFile list(info.filePath(name));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        while (!list.atEnd()) {
            const QString path = QString::fromUtf8(list.readLine()).trimmed();
            if (!path.isEmpty() &&
                (paths.contains(path) || paths.contains(QFileInfo(path).canonicalFilePath()))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace spotlark
