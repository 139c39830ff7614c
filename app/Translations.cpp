#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "BuildSettings.h"

namespace spotlark {
namespace {

// Both relative to the program, so that an installed, unpacked or relocated copy finds its own
// catalogues: first where the installation puts them, then beside the program's folder in the
// build tree.
QStringList catalogueFolders() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programFolder.filePath(QString::fromLatin1(build::kTranslationsDir))),
            QDir::cleanPath(programFolder.filePath(QStringLiteral("../translations")))};
}

bool installCatalogue(QCoreApplication& application, const QLocale& language, const QString& name,
                      const QStringList& folders) {
    auto* translator = new QTranslator(&application);
    for (const QString& folder : folders) {
        if (translator->load(language, name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

}  // namespace

void installTranslations(QCoreApplication& application) {
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QLocale language(name);
        // The source texts are English: a user who prefers English before any language we
        // have must not get the next one.
        if (language.language() == QLocale::English || language.language() == QLocale::C) return;
        if (installCatalogue(application, language, QStringLiteral("spotlark"),
                             catalogueFolders())) {
            // Qt's own texts (standard buttons, the command-line parser) in the same language;
            // without Qt's catalogue package they stay English.
            installCatalogue(application, language, QStringLiteral("qtbase"),
                             {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
            return;
        }
    }
}

}  // namespace spotlark
