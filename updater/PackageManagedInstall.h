#pragma once

#include <QString>

namespace spotlark {

// Whether the package manager installed the program at `programPath`: dpkg lists it among the
// files of the installed spotlark package. Then the package manager owns the files and brings
// new versions; Spotlark must not replace them with downloads meant for another install.
// dpkg's database is read where dpkg reads it: $DPKG_ADMINDIR, else /var/lib/dpkg.
bool isInstalledByPackageManager(const QString& programPath);

}  // namespace spotlark
