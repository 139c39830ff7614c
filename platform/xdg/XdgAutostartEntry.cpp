/*
 * Manages a desktop entry file that starts the program at login. registerItem() writes the file
 * with the program path encoded by execValue(), unregisterItem() deletes it, and isEnabled() reads
 * it back. Reading reverses the encoding: readMainGroup() collects the raw values, and
 * firstArgument() undoes the string escapes, the quoting and the doubled percent signs. The two
 * directions must stay in step, or an entry written here would no longer be recognised as enabled.
 */
#include "platform/xdg/XdgAutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <optional>

namespace spotlark {
namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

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

// The keys of the main group, as written (values still escaped).
std::optional<QHash<QString, QString>> readMainGroup(const QString& path) {
    QFile file(path);
    // An unreadable or missing file gives nullopt, unlike a readable file without keys, which
    // gives an empty hash.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QHash<QString, QString> keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Any other header ends the main group, so an Exec line of a desktop action cannot
            // replace the main one.
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines without an equals sign (-1) or with nothing before it (0) are skipped.
        if (!inGroup || equals <= 0) continue;
        // If a key is repeated, the last value wins.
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
    // This must follow the loop, so that the backslashes added there are doubled too. For /opt/a$b
    // 5% the loop puts one backslash before the dollar sign, this line makes it two, and the next
    // line turns 5% into 5%%.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return quoted;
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
    // A line break cannot be carried by an Exec value that every runner reads the same way.
    if (program_.isEmpty() || QDir::isRelativePath(program_) || program_.contains(u'\n') ||
        program_.contains(u'\r')) {
        return false;
    }
    if (!QDir().mkpath(directory_)) return false;
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failure
    // leaves an existing entry untouched.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    const QStringList lines{
        kGroup,
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Spotlark"),
        QStringLiteral("Comment=Shows where the mouse pointer is"),
        QStringLiteral("Exec=") + execValue(program_),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-GNOME-Autostart-enabled=true"),
    };
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    // commit() also fails if the write above did, which is why that result is not checked
    // separately.
    return file.commit();
}

bool XdgAutostartEntry::unregisterItem() {
    QFile file(path());
    // An entry that does not exist is already unregistered, so this counts as success.
    return !file.exists() || file.remove();
}

}  // namespace spotlark
