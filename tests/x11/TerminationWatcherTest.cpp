#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>

#include "platform/x11/TerminationWatcher.h"

namespace spotlark {
namespace {

TEST(TerminationWatcherTest, EachSignalQuitsTheEventLoopOnce) {
    int argc = 1;
    char name[] = "x11_termination_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        TerminationWatcher watcher;
        int received = 0;
        QObject::connect(&watcher, &TerminationWatcher::terminationRequested,
                         [&](int number) { received = number; });
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        // A safety net: without the watcher the loop would end only here (and fail below).
        QTimer::singleShot(10'000, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(app.exec(), 0) << signalNumber;
        EXPECT_EQ(received, signalNumber);

        // Caught once: a second signal takes the default way out.
        struct sigaction current {};
        sigaction(signalNumber, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signalNumber;
    }
}

}  // namespace
}  // namespace spotlark
