#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>

#include "BuildSettings.h"
#include "app/CommandLine.h"
#include "app/SpotlarkApp.h"
#include "app/Translations.h"
#include "app/WaylandCheck.h"

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("spotlark"));
    QApplication::setApplicationVersion(QString::fromLatin1(spotlark::build::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(spotlark::build::kAppId));
    if (const auto status = spotlark::CommandLine::exitStatusBeforeStart(argc, argv)) {
        return *status;
    }

    // The pointer's global position is only available through X11, so under Wayland we ask for
    // XWayland before Qt picks a platform.
    spotlark::preferX11UnderWayland();
    if (!spotlark::reportIfNoDisplay()) return 1;

    QApplication application(argc, argv);
    spotlark::installTranslations(application);
    // Lives in the tray: closing a window (Settings, welcome) must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    if (!spotlark::reportIfNotX11()) return 1;

    // Two instances would draw two overlays and fight over the hidden cursor.
    QString runtimeDirectory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDirectory.isEmpty()) runtimeDirectory = QDir::tempPath();
    QLockFile instanceLock(runtimeDirectory + QStringLiteral("/spotlark.lock"));
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock()) {
        std::fputs("Spotlark is already running.\n", stderr);
        return 0;
    }

    spotlark::SpotlarkApp app;
    return QApplication::exec();
}
