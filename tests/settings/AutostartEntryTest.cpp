// The autostart entry on real files, checked by the freedesktop validator and run by dex, an
// autostart runner of the kind a session starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FakeLoginItemService.h"
#include "LogCapture.h"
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

// Paths a user's program can really live at: spaces, quotes, a tab and the characters the
// entry format reserves. The programs exist, as the entry's TryExec asks of them.
TEST_F(AutostartEntry, WritesAValidEntryThatStartsThisProgram) {
    const QStringList places{
        QStringLiteral("/opt/Spotlark/bin/spotlark"),
        QStringLiteral("/home/ann/My Programs/spot lark"),
        QStringLiteral("/home/ann/Ann's tools/spotlark"),
        QStringLiteral("/home/ann/it's \"quoted\" $HOME `x` 100%/back\\slash/spotlark"),
        QStringLiteral("/home/ann/tab\there/spotlark"),
    };
    for (const QString& place : places) {
        const QString program = tmp.path() + QStringLiteral("/root") + place;
        SCOPED_TRACE(program.toStdString());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        if (program.contains(QRegularExpression(QStringLiteral("[\"$`\\\\%\t]")))) continue;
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
    struct Case {
        QString program;
        const char* reason;
    };
    const Case cases[] = {
        {QString(), "empty"},
        {QStringLiteral("relative/spotlark"), "not absolute"},
        {QStringLiteral("/odd/line\nbreak"), "a line break (U+000a) at position 9"},
        {QStringLiteral("/odd/return\rhere"), "a line break (U+000d)"},
        {QStringLiteral("/odd/bell\x07/spotlark"), "a control character (U+0007) at position 9"},
        {QStringLiteral("/odd/escape\x1b[31m/spotlark"), "a control character (U+001b)"},
        {QStringLiteral("/odd/delete\x7f"), "a control character (U+007f)"},
        {QStringLiteral("/odd/next") + QChar(0x85) + QStringLiteral("line"),
         "a control character (U+0085)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        LogCapture log;
        XdgAutostartEntry entry(autostart(), kAppId, c.program);
        EXPECT_FALSE(entry.registerItem());
        EXPECT_FALSE(QFileInfo::exists(entry.path()));
        // Said once, with the reason, and without the path itself.
        const QStringList warnings = log.lines().filter(QStringLiteral("spotlark.autostart|"));
        ASSERT_EQ(warnings.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(warnings.first().contains(QLatin1String(c.reason)))
            << warnings.first().toStdString();
        if (!c.program.isEmpty()) {
            EXPECT_FALSE(warnings.first().contains(c.program));
        }
    }
}

// What the entry says besides the command: the desktop entry's description and icon, and what
// lets sessions skip it once the program is gone and start it after their tray.
TEST_F(AutostartEntry, DescribesTheProgramAsItsDesktopEntryDoes) {
    XdgAutostartEntry entry(autostart(), kAppId, QStringLiteral("/opt/spot lark/spotlark"));
    ASSERT_TRUE(entry.registerItem());
    const QStringList lines = QString::fromUtf8(readFile(entry.path())).split(u'\n');
    QStringList descriptions;
    for (const QString& line :
         QString::fromUtf8(readFile(QStringLiteral(SPOTLARK_DESKTOP_ENTRY))).split(u'\n')) {
        if (line.startsWith(QLatin1String("Comment"))) descriptions << line;
    }
    ASSERT_GE(descriptions.size(), 2) << "the desktop entry has a translated comment";
    for (const QString& expected :
         descriptions + QStringList{QStringLiteral("Icon=") + kAppId,
                                    QStringLiteral("TryExec=/opt/spot lark/spotlark"),
                                    QStringLiteral("X-LXQt-Need-Tray=true"),
                                    QStringLiteral("X-KDE-autostart-after=panel"),
                                    QStringLiteral("X-KDE-autostart-phase=2")}) {
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    }
    // systemd's autostart generator drops any entry with a GNOME start-up phase.
    EXPECT_FALSE(lines.join(u'\n').contains(QLatin1String("X-GNOME-Autostart-Phase")));
    const ToolRun validation = run(QStringLiteral("desktop-file-validate"), {entry.path()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();
}

TEST_F(AutostartEntry, ARemovedProgramIsSkippedAtLogin) {
    const QString folder = tmp.path() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/spotlark");
    writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    XdgAutostartEntry entry(autostart(), kAppId, program);
    ASSERT_TRUE(entry.registerItem());
    const QStringList dryRun{QStringLiteral("--autostart"), QStringLiteral("--dry-run"),
                             QStringLiteral("--search-paths"), autostart()};
    const ToolRun installed = run(QStringLiteral("dex"), dryRun);
    EXPECT_TRUE(installed.output.contains(QStringLiteral("Executing command: ") + program))
        << installed.output.toStdString();

    ASSERT_TRUE(QFile::remove(program));
    const ToolRun removed = run(QStringLiteral("dex"), dryRun);
    EXPECT_EQ(removed.exitCode, 0) << removed.output.toStdString();
    EXPECT_FALSE(removed.output.contains(QStringLiteral("Executing command")))
        << removed.output.toStdString();
}

// systemd's autostart generator, which GNOME and KDE sessions start entries through, reads
// the escapes as the format has them (dex does not): a tab in the path reaches the command,
// and an entry whose program is gone gets no service.
TEST_F(AutostartEntry, SystemdsGeneratorStartsTheProgramOrSkipsItOnceGone) {
    const QString generator =
        QStringLiteral("/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator");
    if (!QFileInfo(generator).isExecutable()) GTEST_SKIP() << "no " << generator.toStdString();
    const auto generate = [&](const QString& out) {
        EXPECT_TRUE(QDir().mkpath(out));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           tmp.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), tmp.path() + QStringLiteral("/none"));
        process.setProcessEnvironment(environment);
        process.start(generator, {out, out, out});
        EXPECT_TRUE(process.waitForFinished(30000));
        QString units;
        for (const QString& name : QDir(out).entryList({QStringLiteral("*.service")}))
            units += QString::fromUtf8(readFile(out + u'/' + name));
        return units;
    };
    for (const QString& place :
         {QStringLiteral("/plain/spotlark"), QStringLiteral("/my bin/tab\there/spotlark")}) {
        const QString program = tmp.path() + QStringLiteral("/root") + place;
        SCOPED_TRACE(program.toStdString());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        XdgAutostartEntry entry(autostart(), kAppId, program);
        ASSERT_TRUE(entry.registerItem());
        const QString escaped = QString(program).replace(u'\t', QStringLiteral("\\t"));
        const QString units = generate(tmp.path() + QStringLiteral("/units") + place);
        // The command in the unit's own C-style escapes, quoted where it needs to be.
        const QStringList commands = units.split(u'\n').filter(QRegularExpression("^ExecStart="));
        ASSERT_EQ(commands.size(), 1) << units.toStdString();
        EXPECT_EQ(QString(commands.first()).remove(u'"'), QStringLiteral("ExecStart=:") + escaped);

        ASSERT_TRUE(QFile::remove(program));
        EXPECT_TRUE(generate(tmp.path() + QStringLiteral("/gone") + place).isEmpty());
    }
}

// A named pipe (a plain open waits for a writer for ever) or a link to a device that never ends
// in the entry's place: reading it neither waits nor reads without end, the switch is off, and
// turning it on moves the thing aside (the link itself, not its target) for a real entry.
TEST_F(AutostartEntry, ASpecialFileInTheEntrysPlaceIsNeitherWaitedOnNorWrittenThrough) {
    struct Case {
        const char* name;
        mode_t kind;
        void (*make)(const QString& path);
    };
    const Case cases[] = {
        {"named pipe", S_IFIFO,
         [](const QString& path) {
             ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"link to /dev/zero", S_IFLNK,
         [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir fresh;
        tmp.swap(fresh);
        ASSERT_TRUE(QDir().mkpath(autostart()));
        XdgAutostartEntry entry(autostart(), kAppId, QStringLiteral("/usr/bin/spotlark"));
        c.make(entry.path());
        LogCapture log;
        // A reader that waits or reads for ever ends the test here instead of hanging it.
        alarm(60);
        LaunchAtLoginController controller(entry);
        alarm(0);
        EXPECT_FALSE(controller.isEnabled());
        EXPECT_EQ(log.lines().filter(QStringLiteral("spotlark.autostart|warning|")).size(), 1)
            << log.lines().join(u'\n').toStdString();

        controller.toggle();
        EXPECT_TRUE(controller.isEnabled());
        struct stat status {};
        ASSERT_EQ(lstat(QFile::encodeName(entry.path()).constData(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        const QStringList aside = QDir(autostart())
                                      .entryList({kAppId + QStringLiteral(".desktop.broken-*")},
                                                 QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        ASSERT_EQ(lstat(QFile::encodeName(autostart() + u'/' + aside.first()).constData(), &status),
                  0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.kind);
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
