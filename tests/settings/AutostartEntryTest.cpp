// The autostart entry on real files, checked by the freedesktop validator and run by dex, an
// autostart runner of the kind a session starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FakeLoginItemService.h"
#include "platform/xdg/XdgAutostartEntry.h"
#include "settings/LaunchAtLoginController.h"

namespace spotlark {
namespace {

const QString kAppId = QStringLiteral("example.spotlark.Test");

struct ToolRun {
    int exitCode;
    QString output;
};

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return {-1, QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AutostartEntry : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString autostart() const { return tmp.path() + QStringLiteral("/config/autostart"); }
};

// Paths a user's program can really live at: spaces, quotes and the characters the entry
// format reserves.
TEST_F(AutostartEntry, WritesAValidEntryThatStartsThisProgram) {
    const QStringList programs{
        QStringLiteral("/opt/Spotlark/bin/spotlark"),
        QStringLiteral("/home/ann/My Programs/spot lark"),
        QStringLiteral("/home/ann/Ann's tools/spotlark"),
        QStringLiteral("/home/ann/it's \"quoted\" $HOME `x` 100%/back\\slash/spotlark"),
    };
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        XdgAutostartEntry entry(autostart(), kAppId, program);
        ASSERT_TRUE(entry.registerItem());
        EXPECT_EQ(entry.path(), autostart() + u'/' + kAppId + QStringLiteral(".desktop"));
        EXPECT_TRUE(entry.isEnabled());
        // Another build of the program at another place is not this program.
        EXPECT_FALSE(XdgAutostartEntry(autostart(), kAppId, program + u'2').isEnabled());

        const ToolRun validation = run(QStringLiteral("desktop-file-validate"), {entry.path()});
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
        EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();

        // dex undoes the quotes but not the escapes inside them (nor %%), so only the paths
        // that need none are asked of it; the validator and our own reading check the rest.
        if (program.contains(QRegularExpression(QStringLiteral("[\"$`\\\\%]")))) continue;
        const ToolRun dex =
            run(QStringLiteral("dex"), {QStringLiteral("--autostart"), QStringLiteral("--dry-run"),
                                        QStringLiteral("--search-paths"), autostart()});
        EXPECT_EQ(dex.exitCode, 0) << dex.output.toStdString();
        EXPECT_TRUE(dex.output.contains(QStringLiteral("Executing command: ") + program))
            << dex.output.toStdString();
    }
}

TEST_F(AutostartEntry, DexReallyStartsTheProgram) {
    // A stand-in program in a folder with a space, which leaves a mark when it runs.
    const QString folder = tmp.path() + QStringLiteral("/my bin");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/spot lark");
    const QString mark = tmp.path() + QStringLiteral("/started");
    writeFile(program, "#!/bin/sh\necho \"$0\" > '" + mark.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    XdgAutostartEntry entry(autostart(), kAppId, program);
    ASSERT_TRUE(entry.registerItem());
    const ToolRun dex =
        run(QStringLiteral("dex"), {QStringLiteral("--autostart"), QStringLiteral("--wait"),
                                    QStringLiteral("--search-paths"), autostart()});
    EXPECT_EQ(dex.exitCode, 0) << dex.output.toStdString();
    EXPECT_EQ(readFile(mark).trimmed(), program.toUtf8());
}

TEST_F(AutostartEntry, OffRemovesTheEntry) {
    XdgAutostartEntry entry(autostart(), kAppId, QStringLiteral("/usr/bin/spotlark"));
    ASSERT_TRUE(entry.registerItem());
    ASSERT_TRUE(entry.unregisterItem());
    EXPECT_FALSE(QFileInfo::exists(entry.path()));
    EXPECT_FALSE(entry.isEnabled());
    // Nothing left to remove is not a failure.
    EXPECT_TRUE(entry.unregisterItem());
}

TEST_F(AutostartEntry, HiddenOrSwitchedOffEntriesAreNotEnabled) {
    const QString program = QStringLiteral("/usr/bin/spotlark");
    XdgAutostartEntry entry(autostart(), kAppId, program);
    ASSERT_TRUE(entry.registerItem());
    const QByteArray written = readFile(entry.path());
    for (const QByteArray& extra :
         {QByteArray("Hidden=true\n"), QByteArray("X-GNOME-Autostart-enabled=false\n")}) {
        writeFile(entry.path(), written + extra);
        EXPECT_FALSE(entry.isEnabled()) << extra.toStdString();
    }
    // The same keys in another group do not count.
    writeFile(entry.path(), written + "[Desktop Action other]\nHidden=true\n");
    EXPECT_TRUE(entry.isEnabled());
    // Turning it on again replaces a hidden entry with a working one.
    writeFile(entry.path(), written + "Hidden=true\n");
    ASSERT_TRUE(entry.registerItem());
    EXPECT_TRUE(entry.isEnabled());
}

TEST_F(AutostartEntry, AnUnwritableFolderLeavesTheSwitchOff) {
    // A file where the folder should be defeats even root, which ignores permissions.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/config")));
    writeFile(autostart(), "not a folder");
    XdgAutostartEntry entry(autostart(), kAppId, QStringLiteral("/usr/bin/spotlark"));
    LaunchAtLoginController controller(entry);
    controller.toggle();
    EXPECT_FALSE(controller.isEnabled());
    EXPECT_EQ(readFile(autostart()), "not a folder");
}

TEST_F(AutostartEntry, AReadOnlyFolderLeavesTheSwitchOffForOrdinaryUsers) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(QDir().mkpath(autostart()));
    QFile::setPermissions(autostart(), QFile::ReadOwner | QFile::ExeOwner);
    XdgAutostartEntry entry(autostart(), kAppId, QStringLiteral("/usr/bin/spotlark"));
    LaunchAtLoginController controller(entry);
    controller.toggle();
    EXPECT_FALSE(controller.isEnabled());
    QFile::setPermissions(autostart(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(AutostartEntry, ProgramPathsNoEntryCanCarryAreRefused) {
    for (const QString& program :
         {QString(), QStringLiteral("relative/spotlark"), QStringLiteral("/odd/line\nbreak")}) {
        XdgAutostartEntry entry(autostart(), kAppId, program);
        EXPECT_FALSE(entry.registerItem());
        EXPECT_FALSE(QFileInfo::exists(entry.path()));
    }
}

TEST_F(AutostartEntry, ControllerTogglesTheRealEntry) {
    XdgAutostartEntry entry(autostart(), kAppId, QStringLiteral("/usr/bin/spotlark"));
    LaunchAtLoginController controller(entry);
    EXPECT_FALSE(controller.isEnabled());
    controller.toggle();
    EXPECT_TRUE(controller.isEnabled());
    EXPECT_TRUE(QFileInfo::exists(entry.path()));
    // A second controller, as at the next launch, finds it on.
    EXPECT_TRUE(LaunchAtLoginController(entry).isEnabled());
    controller.toggle();
    EXPECT_FALSE(controller.isEnabled());
    EXPECT_FALSE(QFileInfo::exists(entry.path()));
}

TEST(AutostartDirectory, FollowsXdgConfigHome) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(XdgAutostartEntry::defaultDirectory(), QStringLiteral("/somewhere/config/autostart"));
    // A relative value is invalid and ignored.
    qputenv("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(XdgAutostartEntry::defaultDirectory(), QDir::homePath() + "/.config/autostart");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgAutostartEntry::defaultDirectory(), QDir::homePath() + "/.config/autostart");
    if (!saved.isNull()) qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
}  // namespace spotlark
