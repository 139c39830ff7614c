/*
 * Parses the arguments under a temporary core application and turns them into an exit status, or
 * into nothing when the start should go on. Answers go to standard output with status 0, mistakes
 * to standard error with status 2. Mistakes are looked for first, then help, then version, so `-h
 * -v` prints only the help.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <cstdio>

#include "app/SessionChoice.h"
#include "app/Translations.h"

namespace spotlark {
namespace {

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Hands back the status so that a caller can report and leave in one statement.
int usageError(const QString& message) {
    const QString name = QCoreApplication::applicationName();
    print(stderr, QStringLiteral("%1: %2\n").arg(name, message));
    print(stderr, CommandLine::tr("Try '%1 --help' for more information.").arg(name) + u'\n');
    return 2;
}

}  // namespace

std::optional<int> CommandLine::exitStatusBeforeStart(int& argc, char* argv[]) {
    // Starting from the menu or at login passes no arguments and needs none of this.
    if (argc <= 1) return std::nullopt;

    // A core application needs no display; it is gone before the GUI application exists.
    QCoreApplication application(argc, argv);
    // Texts are translated at the moment `tr` runs, so this has to come before the first one
    // below.
    installTranslations(application);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Spotlark helps you find the mouse pointer: when the pointer starts moving after a "
           "rest, an enlarged arrow or a ring follows it until it stops. Spotlark lives in the "
           "tray.") +
        u'\n' + SessionChoice::describe(SessionChoice::fromEnvironment()));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  tr("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     tr("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    // `parse` only records an error, whereas `process` would print it and end the program itself,
    // bypassing the status 2.
    if (!parser.parse(QCoreApplication::arguments())) return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(
            tr("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return 0;
    }
    // Reached when the arguments ask for nothing, as with a lone `--`.
    return std::nullopt;
}

}  // namespace spotlark
