/*
 * Tests a preferences store against real files in a temporary directory. The fixture plants bytes,
 * folders, pipes or links at the store's path, and the tests then look both at what the store
 * answers and at what lies on disk. One group covers the normal round trip: typed values, writing
 * on flush or destruction, and change signals. The other covers unusable content, which must end
 * up under a "corrupt-" name beside the path while the store starts empty and can still save. Each
 * test gets its own fixture, so no files pass from one to the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "LogCapture.h"
#include "platform/JsonPreferencesStore.h"

namespace spotlark {
namespace {

class JsonPreferencesStoreTest : public ::testing::Test {
protected:
    QString path() const { return directory.path() + "/spotlark/preferences.json"; }

    // The QFile closes as it goes out of scope, so the bytes are on disk before a test builds its
    // store. The method must return void because ASSERT_TRUE leaves it with a plain return.
    void writeFile(const QByteArray& bytes) const {
        QDir().mkpath(directory.path() + "/spotlark");
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // QDir::Dirs is needed to list a folder that was moved aside, and QDir::System to list pipes
    // and links to special files; with QDir::Files alone those would be missed.
    QStringList movedAside() const {
        return QDir(directory.path() + "/spotlark")
            .entryList({"preferences.json.corrupt-*"}, QDir::Files | QDir::Dirs | QDir::System);
    }

    // A file that can't be opened gives the same empty bytes as an empty one.
    QByteArray readFile(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir directory;
};

TEST_F(JsonPreferencesStoreTest, KeepsJsonTypesAcrossAWriteAndAReload) {
    {
        JsonPreferencesStore store(path());
        store.setValue("flag", true);
        store.setValue("number", 2.5);
        store.setValue("text", "3");
        store.setValue("gone", 1);
        store.remove("gone");
        ASSERT_TRUE(store.flush());
    }
    // A second store on the same path can know only what the first one put on disk.
    JsonPreferencesStore reloaded(path());
    EXPECT_EQ(reloaded.value("flag"), QJsonValue(true));
    EXPECT_EQ(reloaded.value("number"), QJsonValue(2.5));
    EXPECT_EQ(reloaded.value("text"), QJsonValue("3"));
    EXPECT_TRUE(reloaded.value("gone").isUndefined());
    EXPECT_TRUE(movedAside().isEmpty());
}

TEST_F(JsonPreferencesStoreTest, PendingChangesAreWrittenWhenTheStoreGoes) {
    {
        JsonPreferencesStore store(path());
        store.setValue("cursorOverlay.scale", 4.0);
    }
    // Parses the file directly, so the check doesn't depend on the store's own loading.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path())).object().value("cursorOverlay.scale"),
              QJsonValue(4.0));
}

TEST_F(JsonPreferencesStoreTest, EveryChangeIsAnnounced) {
    JsonPreferencesStore store(path());
    QSignalSpy changes(&store, &PreferencesStore::valueChanged);
    store.setValue("a", 1);
    store.remove("a");
    // Must stop the test on failure, since at(1) below needs two recorded signals.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toString(), "a");
}

TEST_F(JsonPreferencesStoreTest, AFileThatIsNotAJsonObjectIsMovedAsideUntouched) {
    // The bytes with an embedded zero need their explicit length of 5: without it the array would
    // end at the zero, after 2 bytes. The nested brackets are 100000 deep.
    const QByteArray cases[] = {
        "",
        "not json",
        "[1, 2]",
        "\"text\"",
        "{\"cursorOverlay.scale\": 3",
        QByteArray("\xff\xfe\x00{}", 5),
        QByteArray(100000, '[') + QByteArray(100000, ']'),
        "{\"a\": 1} trailing",
    };
    for (const QByteArray& bytes : cases) {
        QTemporaryDir fresh;
        // The old directory passes to `fresh` and is deleted at the end of the round, so exactly
        // one moved file can be expected each time.
        directory.swap(fresh);
        writeFile(bytes);
        JsonPreferencesStore store(path());
        EXPECT_TRUE(store.value("cursorOverlay.scale").isUndefined()) << bytes.left(20).data();
        const QStringList aside = movedAside();
        ASSERT_EQ(aside.size(), 1) << bytes.left(20).data();
        EXPECT_EQ(readFile(directory.path() + "/spotlark/" + aside.first()), bytes);

        store.setValue("cursorOverlay.scale", 3.0);
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(QJsonDocument::fromJson(readFile(path())).isObject());
    }
}

TEST_F(JsonPreferencesStoreTest, AnOversizedFileIsMovedAsideWithoutBeingParsed) {
    // This is a well-formed object of 5242889 bytes that does hold "a", so an undefined value
    // below comes from its size and not from its syntax.
    writeFile("{\"a\": \"" + QByteArray(5 * 1024 * 1024, 'x') + "\"}");
    JsonPreferencesStore store(path());
    EXPECT_TRUE(store.value("a").isUndefined());
    EXPECT_EQ(movedAside().size(), 1);
}

TEST_F(JsonPreferencesStoreTest, APathThatCannotBeReadIsMovedAsideAndNothingIsLost) {
    QDir().mkpath(path());  // a folder where the file should be
    // Creates an empty file inside the folder; finding it later under the new name shows the
    // folder was moved with its contents.
    QFile(path() + "/keep").open(QIODevice::WriteOnly);
    JsonPreferencesStore store(path());
    store.setValue("a", 1);
    ASSERT_TRUE(store.flush());
    const QStringList aside = movedAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFile::exists(directory.path() + "/spotlark/" + aside.first() + "/keep"));
}

// What can sit in the file's place instead of a file: a named pipe (a plain open waits for a
// writer for ever), a device that never ends (read to the end, it exhausts memory), and links
// to both. The store neither waits nor reads without end: it moves the thing aside as it is,
// says so once and starts empty.
TEST_F(JsonPreferencesStoreTest, ASpecialFileInItsPlaceIsMovedAsideWithoutWaitingOrReading) {
    struct Case {
        const char* name;
        mode_t kind;  // of what is moved aside: the link itself, not what it points to
        void (*make)(const QString& path, const QString& folder);
    };
    const Case cases[] = {
        {"named pipe", S_IFIFO,
         [](const QString& path, const QString&) {
             // A failed ASSERT here leaves only the lambda, not the test.
             ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"link to /dev/zero", S_IFLNK,
         [](const QString& path, const QString&) { ASSERT_TRUE(QFile::link("/dev/zero", path)); }},
        {"link to a named pipe", S_IFLNK,
         [](const QString& path, const QString& folder) {
             const QString pipe = folder + "/pipe";
             ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(pipe, path));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir fresh;
        directory.swap(fresh);
        QDir().mkpath(directory.path() + "/spotlark");
        c.make(path(), directory.path());
        // Must exist before the store, whose warning is expected while it loads.
        LogCapture log;
        // A store that waits or reads for ever ends the test here instead of hanging it.
        alarm(60);
        JsonPreferencesStore store(path());
        // Cancels the pending signal, which would otherwise end the process during a later test.
        alarm(0);
        EXPECT_TRUE(store.value("cursorOverlay.scale").isUndefined());
        const QStringList aside = movedAside();
        ASSERT_EQ(aside.size(), 1);
        struct stat status {};
        const QString asidePath = directory.path() + "/spotlark/" + aside.first();
        // lstat describes a link itself, where stat would follow it and report the device or pipe.
        ASSERT_EQ(lstat(QFile::encodeName(asidePath).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.kind);
        const QStringList warnings = log.lines().filter("spotlark.preferences|warning|");
        ASSERT_EQ(warnings.size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(warnings.first().contains("not a regular file"))
            << warnings.first().toStdString();

        store.setValue("cursorOverlay.scale", 3.0);
        ASSERT_TRUE(store.flush());
        // A save that wrote through a leftover link would still show a link here; a regular file
        // shows the place was really freed.
        ASSERT_EQ(lstat(QFile::encodeName(path()).constData(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_TRUE(QJsonDocument::fromJson(readFile(path())).isObject());
    }
}

}  // namespace
}  // namespace spotlark

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
