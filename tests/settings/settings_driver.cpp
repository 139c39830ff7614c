// The Settings window on the real X server, wired as the program wires it (preferences file,
// GlobalShortcuts with the X11 registrar, the autostart entry, the popup key watcher, the
// session's events from the buses), and the program's updater. Reports on stdout: "pressed" per
// flash, "beeped" per refused key, "menu-key CODE" for every key that reaches the open menu, and
// one answer line per command read from stdin:
//   show | recorder-geometry | switch-geometry | switch? | geometry | state | alert-button TEXT |
//   tab N | clipped | texts | check-updates | dialog | dark | open? | menu | menu? |
//   close-menu | quit
// "texts" lists the texts of the tab on show ("text TEXT"; "checked TEXT" for a switch that is
// on), then "texts done". "clipped" lists, one "clipped CLASS TEXT" line each, the texts of the tab
// on show that do not fit their widget, then "clipped done"; "dark" gives the application a dark
// palette.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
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
#include "settings/UpdateSettingsPane.h"
#include "shortcut/MenuShortcutFilter.h"
#include "shortcut/ShortcutRecorder.h"
#include "tests/support/StdinCommands.h"
#include "updater/ui/DesktopUpdater.h"

using namespace spotlark;

namespace {

// The std::endl flushes every line. Output into a pipe is otherwise held back in a buffer, and a
// script waiting for an answer would hang.
void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

// Prints the keys the menu itself receives, to show which ones the watcher kept from it.
class MenuKeyReporter final : public QObject {
public:
    using QObject::QObject;
    // The number printed is the X key code, which is what Qt reports as the native scan code on
    // X11.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            say(QStringLiteral("menu-key %1")
                    .arg(static_cast<QKeyEvent*>(event)->nativeScanCode()));
        }
        // False passes the event on, so the menu reacts to the key as it would without the
        // reporter.
        return false;
    }
};

QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2e), text(0xee, 0xee, 0xee);
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase}) {
        palette.setColor(role, window);
    }
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9e));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x84));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x84));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x84));
    return palette;
}

QString describe(const QWidget* widget, const QString& text, QSize need) {
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(need.width())
        .arg(need.height())
        .arg(widget->width())
        .arg(widget->height());
}

// Every text of the page that is shown cut off: a label, button, box or picker smaller than
// its size hint (a wrapping label shorter than its height for its width), a field narrower
// than its text or either placeholder.
QStringList clippedTexts(QWidget* page) {
    QStringList clipped;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page)) continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            const QSize need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                                 : label->sizeHint();
            if (need.width() > label->width() || need.height() > label->height())
                clipped << describe(label, label->text(), need);
        } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
            const QSize need = widget->sizeHint();
            const QString text = qobject_cast<QAbstractButton*>(widget)
                                     ? static_cast<QAbstractButton*>(widget)->text()
                                     : static_cast<QComboBox*>(widget)->currentText();
            if (!text.isEmpty() &&
                (need.width() > widget->width() || need.height() > widget->height()))
                clipped << describe(widget, text, need);
        } else if (auto* field = qobject_cast<ShortcutRecorder*>(widget)) {
            QStyleOptionFrame option;
            option.initFrom(field);
            const QRect inside =
                field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            // Qt's line edit keeps two pixels free on either side of its text.
            const int room = inside.width() - 4;
            for (const QString& text :
                 {field->text(),
                  QCoreApplication::translate("spotlark::ShortcutRecorder", "Record Shortcut"),
                  QCoreApplication::translate("spotlark::ShortcutRecorder", "Press Shortcut")}) {
                const int need = field->fontMetrics().horizontalAdvance(text);
                if (need > room) clipped << describe(field, text, QSize(need + 4, 0));
            }
        }
    }
    return clipped;
}

// The tabs elide or scroll their titles when the bar is narrower than it asks for.
QStringList clippedTabs(QTabBar* tabs) {
    QStringList clipped;
    if (tabs->sizeHint().width() > tabs->width()) {
        clipped << QStringLiteral("tab bar needs %1, has %2")
                       .arg(tabs->sizeHint().width())
                       .arg(tabs->width());
    }
    return clipped;
}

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
        } else if (command == u"clipped" && view) {
            for (const QString& text : clippedTexts(view->pages()->currentWidget())) {
                say(QStringLiteral("clipped ") + text);
            }
            for (const QString& text : clippedTabs(view->tabBar())) {
                say(QStringLiteral("clipped ") + text);
            }
            say(QStringLiteral("clipped done"));
        } else if (command == u"texts" && view) {
            QWidget* page = view->pages()->currentWidget();
            for (QWidget* widget : page->findChildren<QWidget*>()) {
                if (!widget->isVisibleTo(page)) continue;
                if (auto* box = qobject_cast<QComboBox*>(widget)) {
                    for (int i = 0; i < box->count(); ++i) say("text " + box->itemText(i));
                } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                    say("text " + button->text());
                    if (button->isChecked()) say("checked " + button->text());
                } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                    say("text " + label->text().replace(u'\n', u' '));
                }
            }
            say(QStringLiteral("texts done"));
        } else if (command == u"check-updates" && view) {
            view->updatePane()->checkNowButton()->click();
            say(QStringLiteral("checking"));
        } else if (command == u"dialog") {
            // The texts of every other window on show, such as the updater's.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window == view || !window->isVisible()) continue;
                for (auto* label : window->findChildren<QLabel*>()) {
                    if (!label->text().isEmpty()) say("dialog-text " + label->text());
                }
            }
            say(QStringLiteral("dialog done"));
        } else if (command == u"dark") {
            QApplication::setPalette(darkPalette());
            say(QStringLiteral("dark"));
        } else if (command == u"open?") {
            say(QStringLiteral("open %1").arg(view && view->isVisible() ? "yes" : "no"));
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
    // Gives the inner area in screen coordinates, without a window frame, as "name x y width
    // height", ready for aiming a pointer.
    static QString widgetGeometry(const QString& name, const QWidget* widget) {
        const QRect r(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(name)
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    }

    // The label must match exactly. Without an alert the list is empty and the answer is the same
    // as for a wrong label. The loop is left right after the click, because the click can close
    // the alert and take its buttons along.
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
