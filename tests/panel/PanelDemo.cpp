// Shows the panel, the About dialog or the welcome window over the engine on fakes, in the
// light or a dark palette, in the user's language, for screenshots and for looking at them on a
// real X server.
#include <QApplication>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>

#include "PanelFixture.h"
#include "panel/AboutDialog.h"
#include "panel/PanelWindow.h"
#include "welcome/WelcomeWindowController.h"

namespace {

// Setting a colour without naming a group sets it for active, inactive and disabled widgets alike.
// The grey for disabled text must therefore come last, or the general colours would overwrite it.
QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2e);
    const QColor text(0xee, 0xee, 0xee);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa6));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x77, 0x77, 0x7c));
    return palette;
}

}  // namespace

// The application object comes first, as widgets need it, and the translator is installed before
// any window takes its texts. The fixture is declared before the panel window and so outlives it:
// locals are destroyed in reverse order once the event loop ends.
int main(int argc, char** argv) {
    using namespace spotlark;
    QApplication application(argc, argv);
    // The user's language (LANGUAGE=de), from the build's catalogues.
    QTranslator translator;
    // Tries the locale's languages from specific to general, for example spotlark_de_DE and then
    // spotlark_de. If none is found, the texts stay as they are in the source.
    if (translator.load(QLocale(), QStringLiteral("spotlark"), QStringLiteral("_"),
                        QStringLiteral(SPOTLARK_TRANSLATIONS_DIR)))
        QCoreApplication::installTranslator(&translator);
    const QStringList args = QApplication::arguments().mid(1);
    // Both words are required, even for the light palette; a second word other than "dark" leaves
    // the palette unchanged.
    if (args.size() < 2) {
        std::fputs("usage: panel_demo panel|welcome|about light|dark [disabled]\n", stderr);
        return 2;
    }
    // Fusion paints from the palette, so the dark colours take effect, whereas a desktop's native
    // style may draw its own.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (args[1] == QLatin1String("dark")) QApplication::setPalette(darkPalette());

    testing::PanelFixture panel;
    if (args.contains(QStringLiteral("disabled"))) panel.engine().disable();
    // Built in every mode but presented only for "panel". The engine has been disabled by then if
    // that was asked for.
    PanelWindow window(PanelWindow::Kind::window, panel.engine(), panel.announcements, panel.menu);
    // These connections decide what the menu offers, as an item whose signal has no listener is
    // disabled. The signals for settings and for the update check are not connected here.
    QObject::connect(&panel.menu, &PanelMenu::aboutRequested, [] { AboutDialog::show(); });
    QObject::connect(&panel.menu, &PanelMenu::showIntroductionRequested,
                     [&] { WelcomeWindowController::show(panel.engineFixture.store); });
    QObject::connect(&panel.menu, &PanelMenu::quitRequested, qApp, &QCoreApplication::quit);
    if (args[0] == QLatin1String("panel")) {
        window.move(40, 40);
        window.present();
    } else if (args[0] == QLatin1String("welcome")) {
        WelcomeWindowController::show(panel.engineFixture.store);
    } else if (args[0] == QLatin1String("about")) {
        AboutDialog::show();
    }
    return application.exec();
}
