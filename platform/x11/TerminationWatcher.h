#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace spotlark {

// Turns SIGTERM, SIGINT and SIGHUP into QCoreApplication::quit() on the main thread, so a
// terminated Spotlark leaves through the same door as Quit (the overlay is torn down and
// the pointer shown). The handler only writes a byte to a pipe; everything else happens in
// the event loop. Each signal is caught once: if the event loop hangs, sending it again
// ends the process the default way. One watcher at a time.
class TerminationWatcher final : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    // Emitted just before quit() with the signal's number.
    void terminationRequested(int signalNumber);

private:
    void drain();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace spotlark
