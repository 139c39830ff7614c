#include <QApplication>

#include "BuildSettings.h"
#include "app/CommandLine.h"
#include "app/SessionChoice.h"
#include "app/SingleInstance.h"
#include "app/SpotlarkApp.h"
#include "app/Translations.h"

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("spotlark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Spotlark"));
    QApplication::setApplicationVersion(QString::fromLatin1(spotlark::build::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(spotlark::build::kAppId));
    if (const auto status = spotlark::CommandLine::exitStatusBeforeStart(argc, argv)) {
        return *status;
    }

    // Qt picks its platform when the application is made: X11, or Wayland where the
    // compositor has Spotlark's plugin.
    const spotlark::SessionBackendKind backend = spotlark::SessionChoice::fromEnvironment();
    spotlark::SessionChoice::prepare(backend);
    if (!spotlark::SessionChoice::reportIfNoDisplay(backend)) return 1;

    QApplication application(argc, argv);
    spotlark::installTranslations(application);
    // Lives in the tray: closing a window (the panel, Settings, welcome) must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    if (!spotlark::SessionChoice::reportIfWrongPlatform(backend)) return 1;

    spotlark::SingleInstance instance;
    switch (instance.claim()) {
        case spotlark::SingleInstance::Role::handedOver:
            return 0;
        case spotlark::SingleInstance::Role::failed:
            return 1;
        case spotlark::SingleInstance::Role::primary:
            break;
    }

    spotlark::SpotlarkApp app(backend);
    QObject::connect(&instance, &spotlark::SingleInstance::activationRequested, &app,
                     &spotlark::SpotlarkApp::activate);
    return QApplication::exec();
}
