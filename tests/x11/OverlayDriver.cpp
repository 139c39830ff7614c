// Drives the real X11 platform classes from standard input, one command a line, so that a
// test script can look at the result from another X client. Every command is answered with
// one line starting with "ok" once it has been carried out and flushed to the X server.
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTextStream>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/x11/X11OverlaySurface.h"
#include "platform/x11/X11PointerSource.h"
#include "platform/x11/X11SystemCursor.h"
#include "render/StyleView.h"
#include "tests/support/StdinCommands.h"

namespace {

using spotlark::X11OverlaySurface;

// Holds the X11 objects that the commands act on, plus what their callbacks reported, so that a
// later command can read it. After "destroy" the surface pointer is null: "info" then answers "ok
// none", and the other surface commands need a live surface.
struct Driver {
    std::shared_ptr<X11OverlaySurface> surface = std::make_shared<X11OverlaySurface>();
    spotlark::X11SystemCursor cursor;
    spotlark::X11PointerSource pointer;
    // Counts every call of the restored handler since the start. Nothing resets it, so a script
    // has to compare two readings.
    int restoredAfterHang = 0;
    // What the surface handed back after the last "hold": the time since device motion.
    std::optional<double> handedBack;

    // The handler captures this, so the Driver must stay where it was built; main keeps it as one
    // local.
    Driver() {
        cursor.setRestoredHandler([this] { ++restoredAfterHang; });
    }

    // Returns the answer line for one command. A command with a value to report returns it from
    // its own branch; the others fall through to the plain "ok" at the end. The word count is part
    // of some matches: "frame 10 20 300" has four words instead of five and ends as an unknown
    // command.
    QString run(const QStringList& words) {
        const QString command = words.value(0);
        if (command == "frame" && words.size() == 5) {
            surface->setFrame(QRectF(words[1].toDouble(), words[2].toDouble(), words[3].toDouble(),
                                     words[4].toDouble()),
                              true);
        } else if (command == "style") {
            const auto style = spotlark::cursorStyleFromRawValue(words.value(1));
            if (!style) return "error unknown style";
            surface->installContent(spotlark::makeStyleView(*style, {}));
        } else if (command == "follow" && words.size() == 3) {
            surface->setFollowsPointer(QPointF(words[1].toDouble(), words[2].toDouble()));
        } else if (command == "unfollow") {
            surface->setFollowsPointer(std::nullopt);
        } else if (command == "followed") {
            const std::optional<QPointF> p = surface->takeFollowedPointer();
            return p ? QString("ok %1 %2").arg(p->x()).arg(p->y()) : QString("ok none");
        } else if (command == "checkmoves") {
            // "checkmoves 0.5" passes 0.5 and "checkmoves off" passes an empty optional. A word
            // that is not a number becomes 0, not "off".
            surface->setFollowsProgramMoves(words.value(1) == "off"
                                                ? std::nullopt
                                                : std::optional(words.value(1).toDouble()));
        } else if (command == "since") {
            const std::optional<double> since = surface->sinceFollowedMotion();
            return since ? QString("ok %1").arg(*since) : QString("ok none");
        } else if (command == "hold") {
            // Cleared before the call, so that "handedback" cannot show the value of an earlier
            // hold and a callback run inside holdSampling is not wiped.
            handedBack.reset();
            const bool held = surface->holdSampling([this](double since) { handedBack = since; });
            return held ? QString("ok held") : QString("ok free");
        } else if (command == "handedback") {
            return handedBack ? QString("ok %1").arg(*handedBack) : QString("ok none");
        } else if (command == "alpha") {
            surface->setAlpha(words.value(1).toDouble());
        } else if (command == "front") {
            surface->orderFront();
        } else if (command == "out") {
            surface->orderOut();
        } else if (command == "hide") {
            cursor.hide();
        } else if (command == "show") {
            cursor.show();
        } else if (command == "hang") {
            // The main thread stops, as in a hang, until the next line arrives.
            std::string line;
            // The line that ends the wait is used up here and not run as a command; "hang" gets
            // its own answer only after it.
            std::getline(std::cin, line);
        } else if (command == "restored") {
            return QString("ok %1").arg(restoredAfterHang);
        } else if (command == "destroy") {
            surface.reset();
        } else if (command == "pointer") {
            const QPointF p = pointer.position();
            return QString("ok %1 %2").arg(p.x()).arg(p.y());
        } else if (command == "info") {
            if (!surface) return "ok none";
            const QRectF f = surface->frame();
            return QString("ok window=%1 visible=%2 frame=%3,%4,%5,%6 compositing=%7")
                .arg(surface->window().winId())
                .arg(surface->isVisible())
                .arg(f.x())
                .arg(f.y())
                .arg(f.width())
                .arg(f.height())
                .arg(surface->window().isCompositing());
        } else if (command == "quit") {
            // Only asks the event loop to end; the handler in main still goes on to print the
            // "ok".
            QCoreApplication::quit();
        } else {
            return "error unknown command";
        }
        return "ok";
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Built after the application and before the command reader, whose handler refers to it, so on
    // exit the reader goes first and the application last.
    Driver driver;
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    const spotlark::testing::StdinCommands commands([&](const std::string& line) {
        const QString answer =
            driver.run(QString::fromStdString(line).split(' ', Qt::SkipEmptyParts));
        // Let queued repaints run, then make sure the server has everything (a round trip)
        // before answering.
        QCoreApplication::processEvents();
        // Null when Qt does not run on its X11 platform; the round trip is then skipped.
        if (x11) {
            std::free(xcb_get_input_focus_reply(
                x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
        }
        // The flush of endl matters: on a pipe the answer would otherwise sit in the buffer while
        // the script waits for it.
        std::cout << answer.toStdString() << std::endl;
    });
    return app.exec();
}
