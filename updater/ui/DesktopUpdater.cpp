/*
 * Assembles the updater from build constants, the platform's folders and two Qt front ends, and
 * hands it out as a SoftwareUpdater. Everything is decided once, in the constructor; afterwards
 * the object only owns the three parts. The helpers turn the built-in key text and folder settings
 * into options.
 */
#include "updater/ui/DesktopUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

#include "BuildSettings.h"
#include "updater/Ed25519.h"
#include "updater/FeedSoftwareUpdater.h"
#include "updater/PackageManagedInstall.h"
#include "updater/UpdaterLogging.h"
#include "updater/ui/DesktopNotifier.h"
#include "updater/ui/UpdateWindowController.h"

namespace spotlark {
namespace {

// An absent key and a malformed one both give nullopt, but only the malformed one is logged.
std::optional<QByteArray> buildPublicKey() {
    const QString text = QString::fromUtf8(build::kUpdatePublicKey);
    if (text.isEmpty()) return std::nullopt;
    std::optional<QByteArray> key = parseEd25519PublicKey(text);
    if (!key) qCWarning(lcUpdater, "The built-in update key is malformed; downloads are off");
    return key;
}

}  // namespace

QString DesktopUpdater::downloadDirectory() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A download folder that is the home directory itself, or that does not exist, counts as none.
    if (!downloads.isEmpty() && downloads != QDir::homePath() && QDir(downloads).exists()) {
        return downloads;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("spotlark/updates"));
}

// The declaration order of the members matters: the updater's initializer dereferences windows_
// and notifier_, and on destruction the updater goes first, while both still exist.
DesktopUpdater::DesktopUpdater(PreferencesStore& store, const Clock& clock, MainQueue& queue)
    : windows_(std::make_unique<UpdateWindowController>()),
      notifier_(std::make_unique<DesktopNotifier>(QStringLiteral("Spotlark"),
                                                  QString::fromUtf8(build::kAppId),
                                                  QString::fromUtf8(build::kAppId))),
      updater_(std::make_unique<FeedSoftwareUpdater>(
          store, clock, queue, *windows_, *notifier_,
          FeedSoftwareUpdaterOptions{
              releaseFeedEndpoint(), QString::fromUtf8(build::kVersion), buildPublicKey(),
              QSysInfo::buildCpuArchitecture(), downloadDirectory(), UpdateNetworkOptions{},
              isInstalledByPackageManager(QCoreApplication::applicationFilePath())})) {}

// Defaulted here because unique_ptr needs the complete types, which the header only
// forward-declares.
DesktopUpdater::~DesktopUpdater() = default;

SoftwareUpdater& DesktopUpdater::updater() {
    return *updater_;
}

}  // namespace spotlark
