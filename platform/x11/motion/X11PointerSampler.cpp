/*
 * Samples the pointer in a chain of delayed queries. start() sends the first one, the socket
 * notifier calls receive() when the server's answer arrives, and receive() hands the position to
 * the callback and sends the next.
 */
#include "platform/x11/motion/X11PointerSampler.h"

namespace spotlark {

X11PointerSampler::X11PointerSampler(const char* displayName) : query_(displayName) {
    if (!isValid()) return;
    notifier_ = std::make_unique<QSocketNotifier>(query_.fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { receive(); });
}

X11PointerSampler::~X11PointerSampler() {
    // The notifier watches the descriptor of query_, so it has to go first.
    notifier_.reset();
}

void X11PointerSampler::start(int periodMs, std::function<void(QPoint)> sample) {
    if (!isValid()) return;
    sample_ = std::move(sample);
    periodMs_ = periodMs;
    running_ = true;
    query_.send(std::uint32_t(periodMs_));
}

void X11PointerSampler::stop() {
    // Only the flag changes: an answer still on its way is taken by receive() but neither passed
    // on nor followed by another query.
    running_ = false;
}

void X11PointerSampler::receive() {
    std::optional<QPoint> position;
    if (query_.takeAnswer(position)) {
        // The callback may stop, or stop and start again.
        if (running_ && position && sample_) sample_(*position);
        if (running_) query_.send(std::uint32_t(periodMs_));
    }
    if (query_.hasFailed()) {
        // A broken socket stays readable, so an enabled notifier would keep waking the event loop
        // for nothing.
        notifier_->setEnabled(false);
        running_ = false;
    }
}

}  // namespace spotlark
