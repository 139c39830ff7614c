#pragma once

#include <QString>
#include <functional>

namespace spotlark {

// Tells the user something without opening a window: a desktop notification.
class UpdateNotifier {
public:
    UpdateNotifier() = default;
    UpdateNotifier(const UpdateNotifier&) = delete;
    UpdateNotifier& operator=(const UpdateNotifier&) = delete;
    virtual ~UpdateNotifier() = default;

    // `activated` runs if the user clicks the notification or its action, `undelivered` if
    // no notification could be shown at all. Each runs at most once, on the main thread; a
    // new notification replaces the previous one and drops its callbacks.
    virtual void notify(const QString& summary, const QString& body, const QString& actionLabel,
                        std::function<void()> activated, std::function<void()> undelivered) = 0;
};

}  // namespace spotlark
