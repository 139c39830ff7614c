// The Settings window on the real X server, wired as the program wires it (preferences file,
// GlobalShortcuts with the X11 registrar, the autostart entry, the popup key watcher, the
// session's events from the buses), and the program's updater. Reports on stdout: "pressed" per
// flash, "beeped" per refused key, "menu-key CODE" for every key that reaches the open menu, and
// one answer line per command read from stdin:
//   show | recorder-geometry | switch-geometry | switch? | geometry | state | alert-button TEXT |
//   tab N | menu | menu? | close-menu | quit
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTranslator>
#include <iostream>
#include <string>

#include "BuildSettings.h"
#include "platform/JsonPreferencesStore.h"
#include "platform/x11/QtMainQueue.h"
#include "platform/x11/X11Clock.h"
#include "platform/x11/hotkey/X11HotKeyRegistrar.h"
#include "platform/x11/hotkey/X11KeyboardLayout.h"
#include "platform/x11/session/DesktopSystemEvents.h"
#include "platform/xdg/XdgAutostartEntry.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/SettingsWindowController.h"
#include "shortcut/MenuShortcutFilter.h"
#include "shortcut/ShortcutRecorder.h"
#include "updater/ui/DesktopUpdater.h"
#include "tests/support/StdinCommands.h"

using namespace spotlark;

namespace {

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

// Prints the keys the menu itself receives, to show which ones the watcher kept from it.
class MenuKeyReporter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            say(QStringLiteral("menu-key %1")
                    .arg(static_cast<QKeyEvent*>(event)->nativeScanCode()));
        }
        return false;
    }
};

class Driver {
public:
    Driver(const QString& preferences)
        : store_(preferences),
          shortcuts_(store_, [] { return std::make_unique<X11HotKeyRegistrar>(); }),
          entry_(XdgAutostartEntry::defaultDirectory(), QString::fromUtf8(build::kAppId),
                 QCoreApplication::applicationFilePath()),
          launchAtLogin_(entry_),
          updater_(store_, clock_, queue_),
          updaterController_(updater_.updater()),
          menuFilter_(shortcuts_, kShowCursorShortcutName),
          environment_{launchAtLogin_,
                       updaterController_,
                       shortcuts_,
                       layout_,
                       events_,
                       queue_,
                       [](const QUrl& url) { say("opened " + url.toString()); }} {
        shortcuts_.onKeyDown(kShowCursorShortcutName, [] { say(QStringLiteral("pressed")); });
        qApp->installEventFilter(&menuFilter_);
        menu_.addAction(QStringLiteral("First item"));
        menu_.addAction(QStringLiteral("Second item"));
        menu_.installEventFilter(&menuKeys_);
    }

    void run(const std::string& line) {
        const QString command = QString::fromStdString(line);
        SettingsView* view = SettingsWindowController::current();
        if (command == u"show") {
            SettingsView* shown = SettingsWindowController::show(environment_);
            if (shown != view) {
                QObject::connect(shown->generalPane()->recorder(), &ShortcutRecorder::beeped,
                                 [] { say(QStringLiteral("beeped")); });
            }
            say(QStringLiteral("shown"));
        } else if (command == u"recorder-geometry" && view) {
            say(widgetGeometry(QStringLiteral("recorder"), view->generalPane()->recorder()));
        } else if (command == u"switch-geometry" && view) {
            say(widgetGeometry(QStringLiteral("switch"),
                               view->generalPane()->launchAtLoginSwitch()));
        } else if (command == u"switch?" && view) {
            say(QStringLiteral("switch %1")
                    .arg(view->generalPane()->launchAtLoginSwitch()->isChecked() ? "on" : "off"));
        } else if (command == u"geometry" && view) {
            // The window with its alert, if one is up: what a screenshot should show.
            QRect area = view->frameGeometry();
            if (const QMessageBox* alert = view->generalPane()->recorder()->alert()) {
                area = area.united(alert->frameGeometry());
            }
            say(QStringLiteral("geometry %1x%2+%3+%4")
                    .arg(area.width())
                    .arg(area.height())
                    .arg(area.x())
                    .arg(area.y()));
        } else if (command == u"state" && view) {
            auto* recorder = view->generalPane()->recorder();
            const QMessageBox* alert = recorder->alert();
            say(QStringLiteral(
                    "state capturing=%1 paused=%2 registered=%3 active=%4 text=%5 alert=%6")
                    .arg(recorder->isCapturing())
                    .arg(shortcuts_.isPaused())
                    .arg(shortcuts_.isRegistered(kShowCursorShortcutName))
                    .arg(view->isActiveWindow())
                    .arg(recorder->text(), alert ? alert->text() : QStringLiteral("none")));
        } else if (command.startsWith(u"alert-button ") && view) {
            clickAlertButton(view, command.mid(13));
        } else if (command.startsWith(u"tab ") && view) {
            view->tabBar()->setCurrentIndex(command.mid(4).toInt());
            QTimer::singleShot(200, [] { say(QStringLiteral("tab shown")); });
        } else if (command == u"menu") {
            menu_.popup(QPoint(600, 300));
            QTimer::singleShot(300, [] {
                say(QStringLiteral("menu %1").arg(QApplication::activePopupWidget() ? "open"
                                                                                    : "closed"));
            });
        } else if (command == u"menu?") {
            say(QStringLiteral("menu %1").arg(menu_.isVisible() ? "open" : "closed"));
        } else if (command == u"close-menu") {
            menu_.close();
            say(QStringLiteral("menu closed"));
        } else if (command == u"quit") {
            QCoreApplication::quit();
        } else {
            say(QStringLiteral("unknown ") + command);
        }
    }

private:
    static QString widgetGeometry(const QString& name, const QWidget* widget) {
        const QRect r(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(name)
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    }

    void clickAlertButton(SettingsView* view, const QString& text) {
        QMessageBox* alert = view->generalPane()->recorder()->alert();
        for (auto* button : alert ? alert->buttons() : QList<QAbstractButton*>()) {
            if (button->text() == text) {
                button->click();
                say(QStringLiteral("clicked"));
                return;
            }
        }
        say(QStringLiteral("no such button"));
    }

    JsonPreferencesStore store_;
    GlobalShortcuts shortcuts_;
    X11KeyboardLayout layout_;
    XdgAutostartEntry entry_;
    LaunchAtLoginController launchAtLogin_;
    X11Clock clock_;
    QtMainQueue queue_;
    DesktopUpdater updater_;
    UpdaterController updaterController_;
    MenuShortcutFilter menuFilter_;
    DesktopSystemEvents events_;
    SettingsEnvironment environment_;
    QMenu menu_;
    MenuKeyReporter menuKeys_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Assistive technology lists it by this name, as it lists the program.
    QCoreApplication::setApplicationName(QStringLiteral("spotlark"));
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: settings_driver PREFERENCES_FILE [CATALOGUE_FOLDER]" << std::endl;
        return 2;
    }
    // The user's language, from the build's compiled catalogues.
    QTranslator translator;
    if (argc == 3 && translator.load(QLocale(), QStringLiteral("spotlark"), QStringLiteral("_"),
                                     QString::fromLocal8Bit(argv[2]))) {
        QCoreApplication::installTranslator(&translator);
    }
    Driver driver(QString::fromLocal8Bit(argv[1]));
    const spotlark::testing::StdinCommands commands(
        [&](const std::string& line) { driver.run(line); });
    say(QStringLiteral("ready"));
    return app.exec();
}
