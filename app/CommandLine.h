#pragma once

#include <QCoreApplication>
#include <optional>

namespace spotlark {

// Spotlark's few command-line options. They are handled before the GUI starts, so that --help
// and --version work over SSH, in scripts and on machines with no display at all.
class CommandLine final {
    Q_DECLARE_TR_FUNCTIONS(spotlark::CommandLine)

public:
    // The exit status when the command line asks for something other than running Spotlark
    // (help, version) or is wrong (status 2); nothing when Spotlark should start.
    static std::optional<int> exitStatusBeforeStart(int& argc, char* argv[]);
};

}  // namespace spotlark
