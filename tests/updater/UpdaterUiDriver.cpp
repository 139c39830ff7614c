// Shows the updater's windows and notification for the tests that look at them from outside.
//   updater_ui_driver dialog NAME   shows one dialog: up-to-date, available, available-keyless,
//                                   downloading, ready, error
//   updater_ui_driver notify        sends the "available" notification; clicking it opens the
//                                   dialog. Prints what happens, one line each.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "updater/ui/DesktopNotifier.h"
#include "updater/ui/UpdateWindowController.h"

namespace {

using namespace spotlark;

// Qt::endl flushes the stream, so a line leaves the process as soon as it is printed. Main stays
// in its event loop afterwards, and a program reading stdout through a pipe would otherwise wait
// for text held in the buffer.
void say(const QString& line) {
    QTextStream(stdout) << line << Qt::endl;
}

Release sampleRelease() {
    Release release;
    release.version = QStringLiteral("1.2.0");
    release.releaseNotes = QStringLiteral(
        "## What’s new\n\n"
        "* The ring follows the pointer across screens of different scales.\n"
        "* A new halo colour for dark desktops.\n"
        "* The flash shortcut works while a full-screen window has the focus.\n\n"
        "## Fixed\n\n"
        "* The arrow no longer flickers after the screen is unlocked.\n");
    release.releasePage = QUrl(QStringLiteral("https://spotlark.example/releases/1.2.0"));
    release.publishedAt = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    return release;
}

// Passed as the callback of showAvailable in both modes. The switch has no default, so a compiler
// that checks enum switches can point here when a choice is added.
void printChoice(UpdateUserInterface::Choice choice) {
    switch (choice) {
        case UpdateUserInterface::Choice::download:
            return say(QStringLiteral("chose download"));
        case UpdateUserInterface::Choice::skip:
            return say(QStringLiteral("chose skip"));
        case UpdateUserInterface::Choice::remindLater:
            return say(QStringLiteral("chose later"));
    }
}

// Returns false without opening a window when the name is unknown or empty, which main turns into
// exit status 2. After true, main relies on windows.window() being the dialog just shown. The two
// "available" names share a branch and differ in the offer they pass.
bool showDialog(UpdateWindowController& windows, const QString& name) {
    const Release release = sampleRelease();
    if (name == QLatin1String("up-to-date")) {
        windows.showUpToDate(QStringLiteral("1.0.0"));
    } else if (name == QLatin1String("available") || name == QLatin1String("available-keyless")) {
        windows.showAvailable(release, QStringLiteral("1.0.0"),
                              name == QLatin1String("available")
                                  ? UpdateUserInterface::Offer::download
                                  : UpdateUserInterface::Offer::unverifiedReleasePage,
                              printChoice);
    } else if (name == QLatin1String("downloading")) {
        // The progress stands still at 734003 of 1843200, about 40 percent, so the window looks
        // the same on every run.
        windows.showDownloading(release, 734003, 1843200, [] { say(QStringLiteral("cancelled")); });
    } else if (name == QLatin1String("ready")) {
        windows.showReady(release, ReleaseArtifact{},
                          QStringLiteral("/home/user/Downloads/spotlark_1.2.0_amd64.deb"));
    } else if (name == QLatin1String("error")) {
        windows.showError(UpdateError{UpdateError::Kind::verification,
                                      QStringLiteral("The signature of the downloaded file does "
                                                     "not match.")});
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(SPOTLARK_ICON)));
    // QStringList::value gives an empty string for an index past the end. A missing mode or dialog
    // name therefore matches none of the names and ends in status 2 instead of an out-of-range
    // access.
    const QStringList arguments = application.arguments();
    UpdateWindowController windows;
    if (arguments.value(1) == QLatin1String("dialog")) {
        if (!showDialog(windows, arguments.value(2))) return 2;
        // The dialog exists only after showDialog has succeeded, so the connection cannot be made
        // earlier. Destruction of the dialog, not just a click in it, ends the program.
        QObject::connect(windows.window(), &QObject::destroyed, &application, &QApplication::quit);
        return application.exec();
    }
    if (arguments.value(1) != QLatin1String("notify")) return 2;
    // Both this object and the controller live on main's stack until exec returns, so the click
    // callback may hold the controller by reference. Being declared later, the notifier is
    // destroyed first.
    DesktopNotifier notifier(QStringLiteral("Spotlark"), QStringLiteral("spotlark"),
                             QStringLiteral("example.spotlark.Spotlark"));
    notifier.notify(
        QStringLiteral("Spotlark 1.2.0 is available"), QStringLiteral("You have version 1.0.0."),
        QStringLiteral("Show Update"),
        [&windows] {
            // The window has to be opened before the next line, which reads the title through
            // windows.window().
            windows.showAvailable(sampleRelease(), QStringLiteral("1.0.0"),
                                  UpdateUserInterface::Offer::download, printChoice);
            say(QStringLiteral("opened %1").arg(windows.window()->windowTitle()));
        },
        [] { say(QStringLiteral("undelivered")); });
    // Printed once notify returns, whatever becomes of the notification. It does not mean that the
    // desktop showed it: a failure is reported through the separate "undelivered" callback.
    say(QStringLiteral("sent"));
    return application.exec();
}
