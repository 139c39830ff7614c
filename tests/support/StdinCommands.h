#pragma once

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

namespace spotlark::testing {

// The command loop of the test drivers: hands each line a test script writes to standard input
// to `run`, on the main thread, and quits the application when the input ends.
class StdinCommands final {
public:
    explicit StdinCommands(std::function<void(const std::string&)> run)
        : run_(std::move(run)), input_(fileno(stdin), QSocketNotifier::Read) {
        QObject::connect(&input_, &QSocketNotifier::activated, [this] { readAvailable(); });
    }
    StdinCommands(const StdinCommands&) = delete;
    StdinCommands& operator=(const StdinCommands&) = delete;

private:
    void readAvailable() {
        // Lines that arrived together wait in cin's buffer, where the notifier cannot see them.
        do {
            std::string line;
            if (!std::getline(std::cin, line)) {
                QCoreApplication::quit();
                return;
            }
            run_(line);
        } while (std::cin.rdbuf()->in_avail() > 0);
    }

    std::function<void(const std::string&)> run_;
    QSocketNotifier input_;
};

}  // namespace spotlark::testing
