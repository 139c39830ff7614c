/*
 * Tests the preferences store against real files in a temporary directory. A normal life is load,
 * change, flush or destruction, and reload; the other tests start from a file the store cannot
 * use. There the rule is that the old content is renamed with a "corrupt" suffix, kept as it was,
 * and the store carries on with no values and can still save. Tests write the file before creating
 * the store, which reads it on construction.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/JsonPreferencesStore.h"

namespace spotlark {
namespace {

class JsonPreferencesStoreTest : public ::testing::Test {
protected:
    QString path() const { return directory.path() + "/spotlark/preferences.json"; }

    // A failed ASSERT leaves only this helper, so the calling test would still go on.
    void writeFile(const QByteArray& bytes) const {
        QDir().mkpath(directory.path() + "/spotlark");
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Folders are listed as well, because one test puts a folder where the file belongs.
    QStringList movedAside() const {
        return QDir(directory.path() + "/spotlark")
            .entryList({"preferences.json.corrupt-*"}, QDir::Files | QDir::Dirs);
    }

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
        // Digits in a string have to come back as a string, not as a number.
        store.setValue("text", "3");
        store.setValue("gone", 1);
        store.remove("gone");
        ASSERT_TRUE(store.flush());
    }
    // A second store on the same path knows only what reached the disk.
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
        // No flush here: leaving the scope destroys the store, and that alone has to write the
        // change.
        store.setValue("cursorOverlay.scale", 4.0);
    }
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path())).object().value("cursorOverlay.scale"),
              QJsonValue(4.0));
}

TEST_F(JsonPreferencesStoreTest, EveryChangeIsAnnounced) {
    JsonPreferencesStore store(path());
    QSignalSpy changes(&store, &PreferencesStore::valueChanged);
    store.setValue("a", 1);
    store.remove("a");
    ASSERT_EQ(changes.count(), 2);
    // The signal's first argument is the key, and a removal carries it too.
    EXPECT_EQ(changes.at(1).at(0).toString(), "a");
}

TEST_F(JsonPreferencesStoreTest, AFileThatIsNotAJsonObjectIsMovedAsideUntouched) {
    // Covers wrong top-level types, cut-off text, text after the object and nesting far too deep
    // for the parser. One entry states its length because a zero byte inside it would otherwise
    // end the string early.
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
        // Gives every case an empty directory, so exactly one moved file can be expected. The
        // previous directory is deleted at the end of the round.
        directory.swap(fresh);
        writeFile(bytes);
        JsonPreferencesStore store(path());
        // Failure messages show only the first 20 bytes, as one case is 200,000 bytes long.
        EXPECT_TRUE(store.value("cursorOverlay.scale").isUndefined()) << bytes.left(20).data();
        const QStringList aside = movedAside();
        ASSERT_EQ(aside.size(), 1) << bytes.left(20).data();
        EXPECT_EQ(readFile(directory.path() + "/spotlark/" + aside.first()), bytes);

        // After the move the path is free again, and saving has to produce a valid object there.
        store.setValue("cursorOverlay.scale", 3.0);
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(QJsonDocument::fromJson(readFile(path())).isObject());
    }
}

TEST_F(JsonPreferencesStoreTest, AnOversizedFileIsMovedAsideWithoutBeingParsed) {
    // The content is well-formed JSON, so the missing value can only come from the size of over 5
    // MiB.
    writeFile("{\"a\": \"" + QByteArray(5 * 1024 * 1024, 'x') + "\"}");
    JsonPreferencesStore store(path());
    EXPECT_TRUE(store.value("a").isUndefined());
    EXPECT_EQ(movedAside().size(), 1);
}

TEST_F(JsonPreferencesStoreTest, APathThatCannotBeReadIsMovedAsideAndNothingIsLost) {
    QDir().mkpath(path());  // a folder where the file should be
    // A file inside the folder, to prove later that the folder was renamed with its contents and
    // not emptied.
    QFile(path() + "/keep").open(QIODevice::WriteOnly);
    JsonPreferencesStore store(path());
    store.setValue("a", 1);
    // Can succeed only because the folder was moved out of the way first.
    ASSERT_TRUE(store.flush());
    const QStringList aside = movedAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFile::exists(directory.path() + "/spotlark/" + aside.first() + "/keep"));
}

}  // namespace
}  // namespace spotlark

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
