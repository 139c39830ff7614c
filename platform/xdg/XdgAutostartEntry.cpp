#include "platform/xdg/XdgAutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringList>
#include <optional>

#include "platform/RegularFile.h"
#include "platform/xdg/DesktopEntryDescription.h"

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcAutostart, "spotlark.autostart")

const QString kGroup = QStringLiteral("[Desktop Entry]");
// An autostart entry is a dozen short lines; anything far larger is not ours to read.
constexpr qint64 kMaxEntrySize = 64 * 1024;

// The escapes of the string type, which every value may carry: a backslash, and a tab, which
// the format does not allow as it is.
QString escapeString(QString value) {
    value.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    value.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    return value;
}

// Why no entry can start `program`, or nothing when one can. A line break (which the format
// could escape) is refused too: autostart runners split and unescape Exec differently, and
// not every one of them would start the program named.
std::optional<QString> programProblem(const QString& program) {
    if (program.isEmpty()) return QStringLiteral("the program's path is empty");
    if (QDir::isRelativePath(program)) return QStringLiteral("the program's path is not absolute");
    for (qsizetype i = 0; i < program.size(); ++i) {
        const QChar c = program[i];
        if (c == u'\t' || c.category() != QChar::Other_Control) continue;
        return QStringLiteral(
                   "the program's path holds %1 (U+%2) at position %3, which a desktop "
                   "entry cannot carry")
            .arg(c == u'\n' || c == u'\r' ? QStringLiteral("a line break")
                                          : QStringLiteral("a control character"))
            .arg(c.unicode(), 4, 16, QLatin1Char('0'))
            .arg(i);
    }
    return std::nullopt;
}

// Inside a quoted Exec argument these four are escaped with a backslash.
bool isEscapedInQuotes(QChar c) {
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// The string-type escapes every desktop entry value may carry.
QString unescapeValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Consuming both characters at once keeps pairs apart: an escaped backslash followed by s
        // gives a backslash and an s, not a space.
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else
            out += next;
    }
    return out;
}

// The program an Exec value runs: its first argument with the quoting undone.
std::optional<QString> firstArgument(const QString& exec) {
    // String escapes are the outer layer, so they are undone before the quotes are looked at.
    const QString text = unescapeValue(exec).trimmed();
    QString argument;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            // The closing quote ends the argument, and whatever follows it is ignored.
            if (c == u'"') return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
            if (c == u'\\' && i + 1 < text.size() && isEscapedInQuotes(text[i + 1])) {
                argument += text[++i];
                continue;
            }
            argument += c;
        } else if (c == u'"' && argument.isEmpty()) {
            // A quote opens a quoted argument only at its start; later in an unquoted one it is an
            // ordinary character.
            inQuotes = true;
        } else if (c == u' ') {
            break;
        } else {
            argument += c;
        }
    }
    // A quote that was never closed, or an empty value, names no program.
    if (inQuotes || argument.isEmpty()) return std::nullopt;
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The keys of the main group, as written (values still escaped); nothing when there is no
// entry or it is no file of ours to read (a named pipe, a device, a huge file).
std::optional<QHash<QString, QString>> readMainGroup(const QString& path) {
    const RegularFileRead file = readRegularFile(path, kMaxEntrySize);
    if (file.outcome == RegularFileRead::Outcome::broken) {
        qCWarning(lcAutostart, "Ignoring the autostart entry %s because %s", qPrintable(path),
                  qPrintable(file.problem));
    }
    if (file.outcome != RegularFileRead::Outcome::read) return std::nullopt;
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray& raw : file.bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0) continue;
        keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(QString autostartDirectory, QString appId, QString program)
    : directory_(std::move(autostartDirectory)),
      appId_(std::move(appId)),
      program_(std::move(program)) {}

QString XdgAutostartEntry::defaultDirectory() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset, since it would depend on the working
    // directory.
    if (config.isEmpty() || QDir::isRelativePath(config)) config = QDir::homePath() + "/.config";
    return config + QStringLiteral("/autostart");
}

QString XdgAutostartEntry::path() const {
    return directory_ + u'/' + appId_ + QStringLiteral(".desktop");
}

QString XdgAutostartEntry::execValue(const QString& program) {
    // Always quoted, so that spaces and the other reserved characters need no case of their
    // own; then the string escapes apply on top, which doubles every backslash once more.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (isEscapedInQuotes(c)) quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return escapeString(quoted).replace(QStringLiteral("%"), QStringLiteral("%%"));
}

bool XdgAutostartEntry::isEnabled() const {
    const auto keys = readMainGroup(path());
    if (!keys) return false;
    const auto isTrue = [&](const QString& key) { return keys->value(key) == u"true"; };
    if (isTrue(QStringLiteral("Hidden"))) return false;
    // Only an explicit false disables the entry; a missing key leaves it enabled.
    if (keys->value(QStringLiteral("X-GNOME-Autostart-enabled")) == u"false") return false;
    const auto program = firstArgument(keys->value(QStringLiteral("Exec")));
    // An entry that starts a different path, such as an earlier install location, counts as not
    // enabled.
    return program && *program == program_;
}

bool XdgAutostartEntry::registerItem() {
    if (const auto problem = programProblem(program_)) {
        qCWarning(lcAutostart, "Cannot start Spotlark at login: %s", qPrintable(*problem));
        return false;
    }
    if (!QDir().mkpath(directory_)) return false;
    // Writing goes through a link to its target: never to a device or a pipe in our place.
    const RegularFileRead existing = readRegularFile(path(), kMaxEntrySize);
    if (existing.outcome == RegularFileRead::Outcome::broken) {
        const auto aside = moveAside(path(), QStringLiteral("broken"));
        if (!aside) return false;
        qCWarning(lcAutostart, "The autostart entry %s was moved to %s because %s",
                  qPrintable(path()), qPrintable(*aside), qPrintable(existing.problem));
    }
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QStringList lines{
        kGroup,
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Spotlark"),
    };
    lines += QString::fromUtf8(build::kDesktopEntryDescription).split(u'\n');
    lines += {
        QStringLiteral("Icon=") + escapeString(appId_),
        // A session skips the entry once the program is gone (uninstalled), instead of failing
        // to start it at every login.
        QStringLiteral("TryExec=") + escapeString(program_),
        QStringLiteral("Exec=") + execValue(program_),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-GNOME-Autostart-enabled=true"),
        // Start once the panel with its tray is up, where the session can order that: LXQt
        // waits for a tray, KDE starts it after the panel and the restored session. GNOME's
        // phase key is left out on purpose: systemd's autostart generator skips any entry
        // that has one.
        QStringLiteral("X-LXQt-Need-Tray=true"),
        QStringLiteral("X-KDE-autostart-after=panel"),
        QStringLiteral("X-KDE-autostart-phase=2"),
    };
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    return file.commit();
}

bool XdgAutostartEntry::unregisterItem() {
    QFile file(path());
    // An entry that does not exist is already unregistered, so this counts as success.
    return !file.exists() || file.remove();
}

}  // namespace spotlark
