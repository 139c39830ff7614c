/*
 * Carries a signal from its handler to the event loop through a pipe: onSignal() writes the
 * signal's number, notifier_ reports the read end as readable, and drain() emits and quits. The
 * handler knows the pipe only through writeEnd, which is therefore set before the handlers are
 * installed.
 */
#include "platform/x11/TerminationWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtDebug>
#include <array>
#include <cerrno>
#include <csignal>

namespace spotlark {
namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t writeEnd = -1;

void onSignal(int signalNumber) {
    // write() may change errno under the code that the signal interrupted.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0) {
        // A full pipe already holds bytes waiting to be read; losing this one changes nothing.
        [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    Q_ASSERT(writeEnd < 0);
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Cannot create the signal pipe; termination signals end the process at once");
        return;
    }
    writeEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationWatcher::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signalNumber : kSignals) sigaction(signalNumber, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher() {
    if (pipe_[0] < 0) return;
    // The default actions return before the pipe closes, as a handler running later could write to
    // a reused descriptor.
    for (int signalNumber : kSignals) std::signal(signalNumber, SIG_DFL);
    writeEnd = -1;
    notifier_.reset();
    close(pipe_[0]);
    close(pipe_[1]);
}

void TerminationWatcher::drain() {
    unsigned char signalNumber = 0;
    bool received = false;
    // The pipe is non-blocking, so read() fails once it is empty and the loop ends.
    while (read(pipe_[0], &signalNumber, 1) == 1) {
        received = true;
        emit terminationRequested(signalNumber);
    }
    if (received) QCoreApplication::quit();
}

}  // namespace spotlark
