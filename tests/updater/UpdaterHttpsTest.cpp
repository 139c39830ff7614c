/*
 * Runs the whole updater against a local HTTPS server, from fetching the feed to the file that
 * ends up in the download folder. main() makes the certificates, starts the server and lets
 * publish() write and sign the feeds and packages, and only then do the tests run. A Session joins
 * one updater to recording windows, a preferences store and a virtual clock; a test triggers a
 * check, waits for the real network and compares what was shown, stored and left on disk. Timers
 * for scheduled checks follow the virtual clock, while transfers and their deadlines take real
 * time.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "HttpsTestServer.h"
#include "LogCapture.h"
#include "MemoryPreferencesStore.h"
#include "RecordingUserInterface.h"
#include "VirtualTimeline.h"
#include "updater/Ed25519.h"
#include "updater/FeedSoftwareUpdater.h"

// The updater against a real TLS server on loopback, with files signed by the release
// signing tool. The server's certificate comes from an authority made for this run, which
// only these tests trust; verification stays on.

namespace spotlark {
namespace {

using testing::MemoryPreferencesStore;
using testing::RecordingNotifier;
using testing::RecordingUserInterface;
using testing::VirtualTimeline;
using Choice = UpdateUserInterface::Choice;

// Goes into the signed entries and into the updater's options alike; a feed whose entry says
// something else leads to the release page instead of a download.
const QString kArchitecture = QStringLiteral("test-arch");
// Serves as the file's name on the server, as the end of its URL and as the name expected in the
// download folder.
const QString kPackage = QStringLiteral("spotlark_2.0.0_test.deb");

// Lives in main() for the whole run. Members are destroyed in reverse order, so the server goes
// before the temporary directory that holds its files; keep the directory first.
struct Environment {
    QTemporaryDir directory;
    QString root;  // what the server serves
    QString key;   // the release key's private half, as PEM
    QList<QSslCertificate> authority;
    QByteArray publicKey;
    std::unique_ptr<testing::HttpsTestServer> server;
};

// Set in main() before publish() and the tests, and used by the helpers without a check.
// GoogleTest reads the test tables before that, so their rows hold only feed names and a Session
// turns them into URLs later.
Environment* environment = nullptr;

// Runs the signing tool to its end and returns what it printed. A tool that does not start, takes
// longer than 30 seconds or exits with an error records a test failure with its error output, and
// the caller goes on with an empty result.
QByteArray runTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(SIGN_RELEASE_TOOL), arguments);
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "spotlark-sign-release " << arguments.join(' ').toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
        return {};
    }
    return tool.readAllStandardOutput();
}

// Replaces the file if it exists; publish() relies on that to swap signatures. The file is closed
// on return, so its content is complete when the next step reads or signs it. A failed assertion
// leaves only this function, not the caller.
void writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(environment->root).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as empty, so a feed must be written before another one is derived from it.
QByteArray readServed(const QString& name) {
    QFile file(QDir(environment->root).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Signs a served feed's exact bytes as OpenSSL does, with no look at what they say, so that
// feeds the signing tool would refuse to sign can be served signed too.
void signServed(const QString& name, const QString& key) {
    QProcess openssl;
    // With -rawin the input is the message itself and not a digest of it, which is what Ed25519
    // signing needs.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                   QStringLiteral("-inkey"), key, QStringLiteral("-in"),
                   QDir(environment->root).filePath(name)});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();
    // The signature sits beside the feed under the same name plus .sig, as one line of base64 with
    // a newline. A second call for the same feed replaces it.
    writeFile(name + QStringLiteral(".sig"), openssl.readAllStandardOutput().toBase64() + '\n');
}

// Lets the tool produce the complete feed entry for a file: address, size, checksum, signature and
// architecture. The file that is signed and the address that is stated are separate arguments, so
// one need not match the other. If the tool fails, the entry is an empty object.
QJsonObject signedEntry(const QString& key, const QString& file, const QString& urlPath) {
    const QByteArray output =
        runTool({QStringLiteral("sign"), key, QDir(environment->root).filePath(file),
                 environment->server->url(urlPath).toString(), kArchitecture});
    return QJsonDocument::fromJson(output).object();
}

// Writes a feed that is properly signed with the release key, whatever its content. Faults in a
// feed's members are therefore found by the checks that come after the signature check, which is
// what those tests are about.
void writeFeed(const QString& name, const QString& version, const QList<QJsonObject>& artifacts,
               const QJsonObject& extra = {}) {
    QJsonArray array;
    for (const QJsonObject& artifact : artifacts) array.append(artifact);
    QJsonObject feed{
        {QStringLiteral("version"), version},
        {QStringLiteral("releaseNotes"), QStringLiteral("* Faster\n* Smaller")},
        {QStringLiteral("releasePage"), QStringLiteral("https://spotlark.example/releases/")},
        {QStringLiteral("artifacts"), array}};
    // Runs after the standard members are set, so an extra member with the same name replaces the
    // standard one.
    for (auto member = extra.begin(); member != extra.end(); ++member) {
        feed[member.key()] = member.value();
    }
    writeFile(name, QJsonDocument(feed).toJson());
    signServed(name, environment->key);
}

// The served files: one good package and every way a download can go wrong.
void publish() {
    const QString dir = environment->directory.path();
    const QString key = environment->key = dir + "/release.pem";
    const QString otherKey = dir + "/other.pem";
    // The tool stores the private half at the given path and prints the public half as hex with a
    // line end, which trimmed() removes before decoding.
    environment->publicKey =
        QByteArray::fromHex(runTool({QStringLiteral("generate-key"), key}).trimmed());
    runTool({QStringLiteral("generate-key"), otherKey});

    // 300 KiB is 307200 bytes, or 76800 four-byte words, so the fill below leaves no byte
    // uninitialised. The fixed seed gives the same package on every run.
    QByteArray package(300 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(package.data()), package.size() / 4);
    writeFile(kPackage, package);
    // The feed entry states 307200 bytes for both variants, while this file has 311296 and the
    // next one 303104.
    writeFile(QStringLiteral("longer.deb"), package + QByteArray(4096, 'x'));
    writeFile(QStringLiteral("shorter.deb"), package.first(package.size() - 4096));
    const QString files = QStringLiteral("/") + kPackage;

    // A correct entry that the feeds below copy and then spoil in one place, so that each failure
    // has a single cause.
    const QJsonObject good = signedEntry(key, kPackage, files);
    // The updater under test runs as 1.0.0. Against that, 2.0.0 and 2.1 are newer, 1.0 is the same
    // version written shorter, and 0.9.9 is older.
    writeFeed(QStringLiteral("newer.json"), QStringLiteral("2.0.0"), {good});
    writeFeed(QStringLiteral("newer-2.1.json"), QStringLiteral("2.1"), {good});
    writeFeed(QStringLiteral("same.json"), QStringLiteral("1.0"), {good});
    writeFeed(QStringLiteral("older.json"), QStringLiteral("0.9.9"), {good});

    QJsonObject other = good;
    other[QStringLiteral("architecture")] = QStringLiteral("another-arch");
    writeFeed(QStringLiteral("other-architecture.json"), QStringLiteral("2.0.0"), {other});

    QJsonObject checksum = good;
    // Still 64 lower-case hex digits, so the decoder accepts it and the mismatch shows up only
    // once the file has been downloaded.
    checksum[QStringLiteral("sha256")] = QString(64, u'0');
    writeFeed(QStringLiteral("wrong-checksum.json"), QStringLiteral("2.0.0"), {checksum});

    QJsonObject signature = good;
    // A well-formed signature over the right package, made with the wrong key. Size and checksum
    // still fit, so the signature check alone has to stop this file.
    signature[QStringLiteral("signature")] = signedEntry(otherKey, kPackage, files)["signature"];
    writeFeed(QStringLiteral("wrong-signature.json"), QStringLiteral("2.0.0"), {signature});

    // The server's file is longer or shorter than the feed states; the feed is otherwise right.
    QJsonObject longer = good;
    // Only the address changes; the stated size, checksum and signature remain those of the good
    // package.
    longer[QStringLiteral("url")] = environment->server->url("/longer.deb").toString();
    writeFeed(QStringLiteral("oversized.json"), QStringLiteral("2.0.0"), {longer});
    QJsonObject shorter = good;
    shorter[QStringLiteral("url")] = environment->server->url("/shorter.deb").toString();
    writeFeed(QStringLiteral("truncated.json"), QStringLiteral("2.0.0"), {shorter});
    QJsonObject cut = good;
    // The prefix before the normal path selects how the server answers. The redirect and trickle
    // addresses below are built the same way, so all of them lead to the one good package.
    cut[QStringLiteral("url")] = environment->server->url("/cut" + files).toString();
    writeFeed(QStringLiteral("cut.json"), QStringLiteral("2.0.0"), {cut});

    QJsonObject redirected = good;
    redirected[QStringLiteral("url")] = environment->server->url("/redirect" + files).toString();
    writeFeed(QStringLiteral("redirected.json"), QStringLiteral("2.0.0"), {redirected});
    QJsonObject toHttp = good;
    toHttp[QStringLiteral("url")] =
        environment->server->url("/redirect-to-http" + files).toString();
    writeFeed(QStringLiteral("redirect-to-http.json"), QStringLiteral("2.0.0"), {toHttp});
    QJsonObject plain = good;
    // Changes the scheme alone. The address is inside a signed feed, and the feed is still refused
    // as a whole before a download is offered.
    plain[QStringLiteral("url")] = QString(environment->server->url(files).toString())
                                       .replace(QStringLiteral("https:"), QStringLiteral("http:"));
    writeFeed(QStringLiteral("http-artifact.json"), QStringLiteral("2.0.0"), {plain});
    // The closing brace is missing. The signature over these bytes is genuine, because the
    // signature is checked before the JSON is parsed and a bad one would hide the parse error.
    writeFile(QStringLiteral("broken.json"), QByteArray("{\"version\": \"2.0\""));
    signServed(QStringLiteral("broken.json"), key);

    // What a feed's server can do without the key: change a signed feed, sign it with another
    // key, or leave the signature out.
    writeFile(QStringLiteral("tampered.json"),
              readServed(QStringLiteral("older.json")).replace("0.9.9", "99.0"));
    // The old signature is kept beside the changed feed. The feed now claims 99.0, so if the
    // signature were not checked the test would see an offer instead of "up to date".
    writeFile(QStringLiteral("tampered.json.sig"), readServed(QStringLiteral("older.json.sig")));
    // The order matters: writeFeed() signs with the release key first, and the next line replaces
    // that signature with one from the other key.
    writeFeed(QStringLiteral("wrong-key.json"), QStringLiteral("2.0.0"), {good});
    signServed(QStringLiteral("wrong-key.json"), otherKey);
    // No .sig file is written for this name. A build with a key must report that, while a build
    // without one can still read the feed.
    writeFile(QStringLiteral("unsigned.json"), readServed(QStringLiteral("newer.json")));
    writeFile(QStringLiteral("bad-signature-file.json"), readServed(QStringLiteral("newer.json")));
    // The signature itself is right; the one leading space breaks the required form of the file,
    // and nothing may quietly trim it.
    writeFile(QStringLiteral("bad-signature-file.json.sig"),
              readServed(QStringLiteral("newer.json.sig")).prepend(" "));

    // The signing tool's own signature, over a feed it checked first.
    writeFile(QStringLiteral("tool-signed.json"), readServed(QStringLiteral("newer.json")));
    // Replaces signServed() for this feed, so the test shows that the updater accepts what the
    // release tool writes and not just what OpenSSL writes.
    runTool(
        {QStringLiteral("sign-feed"), key, QDir(environment->root).filePath("tool-signed.json")});

    // Files of a type no installer should be handed, and a name that tries to leave its folder.
    QJsonObject script = good;
    // Gives the name spotlark_2.0.0_test.deb.sh, which is not among the served files. The updater
    // has to turn to the release page because of the name alone, without fetching anything.
    script[QStringLiteral("url")] = environment->server->url(files + ".sh").toString();
    writeFeed(QStringLiteral("script.json"), QStringLiteral("2.0.0"), {script});
    QJsonObject trickled = good;
    trickled[QStringLiteral("url")] = environment->server->url("/trickle" + files).toString();
    writeFeed(QStringLiteral("trickled-download.json"), QStringLiteral("2.0.0"), {trickled});
    // The signature is valid and the date is not, so the error comes from the decoder. The newline
    // would start a second log line if the value were ever copied into the log.
    writeFeed(QStringLiteral("forged-log-line.json"), QStringLiteral("2.0.0"), {good},
              {{QStringLiteral("publishedAt"),
                QStringLiteral("2026-12-01\nspotlark.updater|warning|forged line")}});
}

// Runs the event loop for up to 20 seconds of real time, since network replies arrive only while
// events are processed. The virtual clock does not move here. The limit is shorter than the
// default 30 second silence timeout, so a server that stops answering fails the wait before the
// updater reports it. The condition is read once more at the end, which tells success from a
// timeout.
bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer guard;
    guard.start();
    while (!condition() && guard.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return condition();
}

// Every file in a folder, hidden ones included.
QStringList filesIn(const QString& directory) {
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Adds the authority to whatever options a test has set, so shortened deadlines are kept.
UpdateNetworkOptions trusting(UpdateNetworkOptions options) {
    options.extraCaCertificates = environment->authority;
    return options;
}

// One run of the updater, on a store and a timeline that outlive it as the user's do across
// restarts, against one feed of the test server.
struct Session {
    // The default key is read from the environment at each call, so it is the one publish() made.
    // A non-empty feedUrl takes precedence over the feed name. The store and the timeline must
    // outlive the session, which keeps references to them.
    Session(const QString& feed, MemoryPreferencesStore& store, VirtualTimeline& timeline,
            std::optional<QByteArray> key = environment->publicKey, QUrl feedUrl = QUrl(),
            UpdateNetworkOptions network = {}, bool installedByPackageManager = false)
        : timeline(timeline),
          updater(store, timeline, timeline, windows, notifier,
                  FeedSoftwareUpdaterOptions{
                      feedUrl.isEmpty() ? environment->server->url("/" + feed) : feedUrl,
                      QStringLiteral("1.0.0"), std::move(key), kArchitecture, downloads.path(),
                      trusting(std::move(network)), installedByPackageManager}) {
        // Makes the recording windows list this folder at the moment an error is shown or the last
        // byte arrives, when a look after the test would be too late.
        windows.watchedDirectory = downloads.path();
    }

    // Waits for "checking" and the line that follows it. The count covers all lines of the
    // session, so this works only as the first thing that is shown; later it would return at once.
    bool userCheck() {
        updater.checkForUpdatesOnUserRequest();
        return waitUntil([this] { return windows.shown.size() >= 2; });
    }
    // With nothing shown the index is -1, for which value() returns an empty string instead of
    // failing.
    QString lastShown() const { return windows.shown.value(windows.shown.size() - 1); }

    // Lets virtual time run to the next scheduled check and waits until it reached the feed.
    bool scheduledCheck(MemoryPreferencesStore& store) {
        // Remembered before time moves, since a changed entry in the store is the sign that the
        // check took place.
        const QJsonValue before = store.values.value(kLastChecked);
        const std::optional<QDateTime> due = updater.nextScheduledCheckAt();
        if (!due) return false;
        // The clock takes seconds. A check due in 86400000 ms advances it by 86401, one second
        // past the due time, so that a timer set for that moment has certainly expired.
        timeline.advance(double(timeline.wallNow().msecsTo(*due)) / 1000.0 + 1);
        return waitUntil([&] { return store.values.value(kLastChecked) != before; });
    }

    static inline const QString kLastChecked = QStringLiteral("updater.lastCheckedAt");
    VirtualTimeline& timeline;
    QTemporaryDir downloads;
    RecordingUserInterface windows;
    RecordingNotifier notifier;
    // Must stay the last member: it is built from the folder, windows and notifier above it, and
    // is destroyed before them.
    FeedSoftwareUpdater updater;
};

struct VersionCase {
    const char* feed;
    const char* shown;
};

class UserCheck : public ::testing::TestWithParam<VersionCase> {};

TEST_P(UserCheck, ShowsWhatTheFeedOffers) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session(QString::fromUtf8(GetParam().feed), store, timeline);
    // Fatal, because the comparisons below mean nothing until a second line has been shown.
    ASSERT_TRUE(session.userCheck());
    const QString expected = QString::fromUtf8(GetParam().shown);
    ASSERT_EQ(session.windows.shown.size(), 2);
    EXPECT_EQ(session.windows.shown.front(), "checking");
    // Errors are matched by a part of their description, everything else in full.
    if (expected.startsWith("error ")) {
        // The first six characters are "error " and are cut off, so "error answered with HTTP
        // status 404" looks for "answered with HTTP status 404" anywhere in the shown line.
        EXPECT_TRUE(session.lastShown().startsWith("error ") &&
                    session.lastShown().contains(expected.mid(6)))
            << session.lastShown().toStdString();
    } else {
        EXPECT_EQ(session.lastShown(), expected);
    }
    // A check by itself must not download; files may appear only after the user has chosen to.
    EXPECT_TRUE(filesIn(session.downloads.path()).isEmpty());
}

// The version after "up to date" is the running one, not the feed's. The file missing.json is
// never written, which yields the 404. Both tampered.json and wrong-key.json carry well-formed
// signatures and must fail for the mismatch, whereas unsigned.json fails because there is no
// signature to fetch.
INSTANTIATE_TEST_SUITE_P(
    Versions, UserCheck,
    ::testing::Values(VersionCase{"newer.json", "available 2.0.0"},
                      VersionCase{"same.json", "up to date 1.0.0"},
                      VersionCase{"older.json", "up to date 1.0.0"},
                      VersionCase{"other-architecture.json", "available 2.0.0 (release page)"},
                      VersionCase{"missing.json", "error answered with HTTP status 404"},
                      VersionCase{"broken.json", "error The release feed is not valid JSON"},
                      VersionCase{"tampered.json", "error signature does not match the key"},
                      VersionCase{"wrong-key.json", "error signature does not match the key"},
                      VersionCase{"unsigned.json", "error signature could not be fetched"},
                      VersionCase{"bad-signature-file.json",
                                  "error signature file is not one line"},
                      VersionCase{"tool-signed.json", "available 2.0.0"},
                      VersionCase{"script.json", "available 2.0.0 (release page)"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
        // Test names may not contain dots or hyphens, so "other-architecture.json" becomes
        // "otherarchitecture".
        QString name = QString::fromUtf8(info.param.feed).section('.', 0, 0);
        return name.remove('-').toStdString();
    });

// What one chosen download comes to, and what is left in the download folder.
struct DownloadCase {
    const char* name;
    const char* feed;
    const char* outcome;  // "ready" or a part of the error's description
};

class Download : public ::testing::TestWithParam<DownloadCase> {};

// Takes each feed through an actual download. The offer must come first in every case, because the
// faults in this table lie in the file or its transfer and not in the feed.
TEST_P(Download, KeepsOnlyVerifiedFiles) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session(QString::fromUtf8(GetParam().feed), store, timeline);
    ASSERT_TRUE(session.userCheck());
    ASSERT_TRUE(session.windows.hasChoice()) << session.lastShown().toStdString();
    session.windows.choose(Choice::download);
    // Progress lines come in between, so this waits for one of the two final lines and not for a
    // number of lines.
    ASSERT_TRUE(waitUntil([&] {
        return session.lastShown().startsWith("ready") || session.lastShown().startsWith("error");
    })) << session.lastShown().toStdString();

    const QString outcome = QString::fromUtf8(GetParam().outcome);
    if (outcome == QLatin1String("ready")) {
        EXPECT_EQ(session.lastShown(), "ready 2.0.0");
        // Compares the complete folder listing, hidden files included, so a leftover partial file
        // beside the package would fail the test too.
        EXPECT_EQ(filesIn(session.downloads.path()), QStringList{kPackage});
        EXPECT_EQ(session.windows.readyPath, QDir(session.downloads.path()).filePath(kPackage));
        EXPECT_EQ(session.windows.lastReceived, session.windows.lastTotal);
        EXPECT_TRUE(session.windows.shown.contains("downloading 2.0.0"));
        // With every byte in but nothing verified yet, the folder held no file at all: a
        // process killed then would leave nothing a user could open.
        EXPECT_EQ(session.windows.filesWhenComplete, QStringList());
    } else {
        EXPECT_TRUE(session.lastShown().contains(outcome)) << session.lastShown().toStdString();
        // Deleted before the user is told, not some time after.
        EXPECT_EQ(session.windows.filesWhenToldOfError, QStringList());
        EXPECT_EQ(filesIn(session.downloads.path()), QStringList());
    }
}

// The stated size is 307200 bytes. The shorter file ends 4096 bytes early, at 303104, and the
// longer one goes past the stated size. For the cut-off transfer any error will do; what counts
// there is that no file remains.
INSTANTIATE_TEST_SUITE_P(
    Table, Download,
    ::testing::Values(
        DownloadCase{"Verified", "newer.json", "ready"},
        DownloadCase{"HttpsRedirect", "redirected.json", "ready"},
        DownloadCase{"WrongChecksum", "wrong-checksum.json", "checksum"},
        DownloadCase{"WrongSignature", "wrong-signature.json", "signature"},
        DownloadCase{"Truncated", "truncated.json", "ended after 303104 of 307200 bytes"},
        DownloadCase{"CutOff", "cut.json", "error"},
        DownloadCase{"Oversized", "oversized.json", "larger than the stated 307200 bytes"},
        DownloadCase{"RedirectToHttp", "redirect-to-http.json", "non-HTTPS"}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return info.param.name; });

// A download may not overwrite what is already in the folder. The taken name gets a number before
// its extension, and the old file is read back to show that its content is unchanged.
TEST(Download, ExistingFileOfTheSameNameIsKept) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("newer.json", store, timeline);
    QFile mine(QDir(session.downloads.path()).filePath(kPackage));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();
    ASSERT_TRUE(session.userCheck());
    session.windows.choose(Choice::download);
    ASSERT_TRUE(waitUntil([&] { return session.lastShown().startsWith("ready"); }));
    EXPECT_TRUE(session.windows.readyPath.endsWith("spotlark_2.0.0_test (2).deb"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "the user's own file");
}

// Cancels before the event loop has run again, so the transfer has started but no data has been
// handled yet.
TEST(Download, CancelledDownloadLeavesNothing) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("newer.json", store, timeline);
    ASSERT_TRUE(session.userCheck());
    session.windows.choose(Choice::download);
    // No wait is needed: choosing the download shows its progress window within the same call.
    // That window also replaces the cancel callback left over from the check, which the next line
    // depends on.
    ASSERT_EQ(session.lastShown(), "downloading 2.0.0");
    session.windows.cancel();
    EXPECT_EQ(session.lastShown(), "closed");
    // Gives deferred work a chance to run, so that a file created or removed late would be
    // noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(filesIn(session.downloads.path()), QStringList());
}

TEST(Feed, ABrokenFeedWritesOneLogLineOfItsOwnWords) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    // Created before the session so that it also catches what the updater logs while it is being
    // built.
    LogCapture log;
    Session session("forged-log-line.json", store, timeline);
    ASSERT_TRUE(session.userCheck());
    ASSERT_TRUE(session.windows.lastError);
    EXPECT_EQ(session.windows.lastError->kind, UpdateError::Kind::feed);
    // One failed check must give one line. The member name expected in it shows that the log still
    // says what was wrong, although the value itself is left out.
    const QStringList failures = log.lines().filter(QStringLiteral("Update check failed"));
    ASSERT_EQ(failures.size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(failures.front().contains(QStringLiteral("\"publishedAt\"")));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("forged"))) << line.toStdString();
    }
}

// A server that sends a byte every half second never trips the 30 s silence timeout; only the
// deadline ends such a transfer. Shortened here, so that the test takes seconds.
TEST(Deadline, EndsAFeedFetchThatTrickles) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    UpdateNetworkOptions network;
    // Well below the 20 seconds of waitUntil(), so the updater's own deadline ends the fetch and
    // not the test's patience.
    network.feedDeadline = std::chrono::seconds(2);
    Session session("trickle/newer.json", store, timeline, environment->publicKey, QUrl(), network);
    ASSERT_TRUE(session.userCheck());
    ASSERT_TRUE(session.windows.lastError) << session.lastShown().toStdString();
    // Counted as a network error and not a feed error, since the feed never arrived in full and so
    // was never judged.
    EXPECT_EQ(session.windows.lastError->kind, UpdateError::Kind::network);
    EXPECT_TRUE(session.lastShown().contains("did not send everything in the time allowed"))
        << session.lastShown().toStdString();
}

TEST(Deadline, EndsADownloadThatTricklesAndLeavesNothing) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    UpdateNetworkOptions network;
    network.downloadDeadlineBase = std::chrono::seconds(2);
    // At 1 GiB per second the 307200 bytes add less than a millisecond, so the deadline is
    // practically the two-second base. The feed deadline keeps its default, and the check before
    // the download is not affected.
    network.slowestDownloadBytesPerSecond = 1024 * 1024 * 1024;
    Session session("trickled-download.json", store, timeline, environment->publicKey, QUrl(),
                    network);
    ASSERT_TRUE(session.userCheck());
    session.windows.choose(Choice::download);
    ASSERT_TRUE(waitUntil([&] { return session.lastShown().startsWith("error"); }))
        << session.lastShown().toStdString();
    EXPECT_TRUE(session.lastShown().contains("did not send everything in the time allowed"))
        << session.lastShown().toStdString();
    EXPECT_EQ(filesIn(session.downloads.path()), QStringList());
}

// The deadline is a fixed two minutes plus the size divided by 65536 bytes per second. One byte
// adds nothing after rounding down, and 64 * 1024 * 60 bytes add 60 seconds, which gives three
// minutes. The largest size adds 16384 seconds, which at this rate is 1 GiB.
TEST(Deadline, DefaultsAllowTwoMinutesAndTheSizeAt64KiBPerSecond) {
    const UpdateNetworkOptions defaults;
    EXPECT_EQ(defaults.transferTimeout, std::chrono::seconds(30));
    EXPECT_EQ(defaults.feedDeadline, std::chrono::minutes(2));
    EXPECT_EQ(defaults.downloadDeadline(1), std::chrono::minutes(2));
    EXPECT_EQ(defaults.downloadDeadline(64 * 1024 * 60), std::chrono::minutes(3));
    // The largest file a feed may state still gets a deadline that fits a timer.
    EXPECT_EQ(defaults.downloadDeadline(kMaxArtifactBytes),
              std::chrono::minutes(2) + std::chrono::seconds(16384));
}

TEST(Feed, PlainHttpFeedIsNeverContacted) {
    MemoryPreferencesStore store;
    QUrl url = environment->server->url("/newer.json");
    // Host and port stay those of the running server, so the updater must refuse because of the
    // scheme and not because nobody answers.
    url.setScheme(QStringLiteral("http"));
    VirtualTimeline timeline;
    Session session("", store, timeline, environment->publicKey, url);
    ASSERT_TRUE(session.userCheck());
    EXPECT_TRUE(session.lastShown().contains("Refused to contact a non-HTTPS address"));
}

// The first address is HTTPS and passes the initial check, so the refusal has to happen while the
// redirect is being followed.
TEST(Feed, RedirectToHttpIsRefused) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("redirect-to-http/newer.json", store, timeline);
    ASSERT_TRUE(session.userCheck());
    EXPECT_TRUE(session.lastShown().contains("Refused a redirect to a non-HTTPS address"))
        << session.lastShown().toStdString();
}

TEST(Feed, AnArtifactOnPlainHttpBreaksTheFeed) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("http-artifact.json", store, timeline);
    ASSERT_TRUE(session.userCheck());
    ASSERT_TRUE(session.windows.lastError);
    // The bad entry is not just skipped with an offer of the release page: it makes the whole feed
    // invalid.
    EXPECT_EQ(session.windows.lastError->kind, UpdateError::Kind::feed);
}

TEST(Feed, TheTestAuthorityIsTrustedOnlyWhenGiven) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    RecordingUserInterface windows;
    RecordingNotifier notifier;
    // Built by hand because a Session would add the test authority to the options. With default
    // options the server's certificate has no known issuer, so the fetch ends as a network error
    // before any feed is read.
    FeedSoftwareUpdater updater(store, timeline, timeline, windows, notifier,
                                FeedSoftwareUpdaterOptions{environment->server->url("/newer.json"),
                                                           "1.0",
                                                           environment->publicKey,
                                                           kArchitecture,
                                                           QDir::tempPath(),
                                                           {}});
    updater.checkForUpdatesOnUserRequest();
    ASSERT_TRUE(waitUntil([&] { return windows.shown.size() >= 2; }));
    ASSERT_TRUE(windows.lastError);
    EXPECT_EQ(windows.lastError->kind, UpdateError::Kind::network);
}

TEST(UnconfiguredBuild, AsksNobodyAndSaysSoWhenTheUserChecks) {
    // The .example domain is reserved and belongs to nobody, so an address there marks a build
    // that was never given a real feed.
    const QUrl unconfigured(QStringLiteral("https://spotlark.example/releases/feed.json"));
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    LogCapture log;
    {
        Session session("", store, timeline, environment->publicKey, unconfigured);
        // Two days of scheduled checks that are due: none is made, and that is logged once.
        for (int hour = 0; hour < 48; ++hour) timeline.advance(3600);
        QCoreApplication::processEvents();
        // No time is stored, which shows that the due checks were not even attempted, rather than
        // attempted and failed.
        EXPECT_FALSE(store.values.contains(Session::kLastChecked));
        EXPECT_TRUE(session.windows.shown.isEmpty());
        EXPECT_TRUE(session.notifier.summaries.isEmpty());
        // The level stands between bars in a log line. A build without a feed is a normal state,
        // so it may be noted but not as a warning.
        EXPECT_EQ(log.lines().filter("|warning|").size(), 0)
            << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.lines().filter("Updates are not configured").size(), 1)
            << log.lines().join('\n').toStdString();

        // A check the user asks for must get an answer, so here the same state is shown as an
        // error that gives the reason.
        ASSERT_TRUE(session.userCheck());
        ASSERT_TRUE(session.windows.lastError);
        EXPECT_TRUE(session.windows.lastError->description.contains("reserved .example domain"))
            << session.windows.lastError->description.toStdString();
    }
}

TEST(KeylessBuild, ChecksAndOffersTheReleasePage) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    // Served without a signature: a build without a key never asks for one.
    Session session("unsigned.json", store, timeline, std::nullopt);
    // The same feed is an error in the UserCheck table, where the updater has a key and misses the
    // signature.
    ASSERT_TRUE(session.userCheck());
    EXPECT_EQ(session.lastShown(), "available 2.0.0 (unverified release page)");
    session.windows.choose(Choice::download);
    QCoreApplication::processEvents();
    // The last line is unchanged, so choosing the download started none: without a key a file
    // could not be verified, and the release page is all that is offered.
    EXPECT_EQ(session.lastShown(), "available 2.0.0 (unverified release page)");
    EXPECT_TRUE(filesIn(session.downloads.path()).isEmpty());
}

// The package manager owns the files: a new version is told of, nothing is downloaded, also
// when the user asked for automatic downloads, and scheduled checks start off.
TEST(PackageManagedInstall, TellsOfNewVersionsAndDownloadsNone) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    {
        // The last argument marks the install as package managed; the empty URL and options before
        // it keep their usual meaning.
        Session session("newer.json", store, timeline, environment->publicKey, QUrl(), {}, true);
        EXPECT_FALSE(session.updater.automaticallyChecksForUpdates());
        EXPECT_TRUE(session.updater.isInstalledByPackageManager());
        ASSERT_TRUE(session.userCheck());
        EXPECT_EQ(session.lastShown(), "available 2.0.0 (release page)");
        session.windows.choose(Choice::download);
        QCoreApplication::processEvents();
        EXPECT_TRUE(filesIn(session.downloads.path()).isEmpty());

        // Checks start off here and scheduledCheck() fails when none is due, so they are switched
        // on first. Automatic download is switched on as well, to show that the package manager
        // still takes precedence.
        session.updater.setAutomaticallyChecksForUpdates(true);
        session.updater.setAutomaticallyDownloadsUpdates(true);
        ASSERT_TRUE(session.scheduledCheck(store));
        // The text says "available" and not "ready to install", which is how a notice without a
        // download reads.
        EXPECT_EQ(session.notifier.summaries, QStringList{"Spotlark 2.0.0 is available"});
        EXPECT_TRUE(filesIn(session.downloads.path()).isEmpty());
    }
    // Installed otherwise, checks start on.
    MemoryPreferencesStore fresh;
    // Uses a fresh store, so the settings changed above cannot decide what this session starts
    // with.
    Session ordinary("newer.json", fresh, timeline);
    EXPECT_TRUE(ordinary.updater.automaticallyChecksForUpdates());
    EXPECT_FALSE(ordinary.updater.isInstalledByPackageManager());
}

TEST(ScheduledCheck, TellsOfANewVersionOnceAndOpensItsDialogOnClick) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("newer.json", store, timeline);
    ASSERT_TRUE(session.scheduledCheck(store));
    EXPECT_EQ(session.notifier.summaries, QStringList{"Spotlark 2.0.0 is available"});
    EXPECT_TRUE(session.windows.shown.isEmpty());
    ASSERT_TRUE(session.scheduledCheck(store));
    // The second check finds the same version and stays quiet, so the user is not told again at
    // every interval.
    EXPECT_EQ(session.notifier.summaries.size(), 1);

    session.notifier.activate();
    // The click opens the offer directly, with no "checking" line, because the release is already
    // known from the scheduled check.
    EXPECT_EQ(session.windows.shown, QStringList{"available 2.0.0"});
    // "Remind Me Later" lets the next scheduled check tell again.
    session.windows.choose(Choice::remindLater);
    ASSERT_TRUE(session.scheduledCheck(store));
    EXPECT_EQ(session.notifier.summaries.size(), 2);
}

TEST(ScheduledCheck, StaysSilentWhenNothingIsNew) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("same.json", store, timeline);
    ASSERT_TRUE(session.scheduledCheck(store));
    // The check above did reach the feed, so the silence means that nothing was new and not that
    // nothing ran.
    EXPECT_TRUE(session.notifier.summaries.isEmpty());
    EXPECT_TRUE(session.windows.shown.isEmpty());
}

TEST(ScheduledCheck, SkippedVersionStaysSkippedAcrossRestarts) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    {
        Session session("newer.json", store, timeline);
        ASSERT_TRUE(session.userCheck());
        session.windows.choose(Choice::skip);
        // The skip is kept in the store by version. That lets it outlast the session, which ends
        // with this block while the store lives on.
        EXPECT_EQ(store.values.value("updater.skippedVersion").toString(), "2.0.0");
        ASSERT_TRUE(session.scheduledCheck(store));
        EXPECT_TRUE(session.notifier.summaries.isEmpty());
    }
    {
        Session restarted("newer.json", store, timeline);
        ASSERT_TRUE(restarted.scheduledCheck(store));
        EXPECT_TRUE(restarted.notifier.summaries.isEmpty());
    }
    // The skip holds for 2.0.0 only, so a later version must be announced again, even with the
    // same store.
    Session later("newer-2.1.json", store, timeline);
    ASSERT_TRUE(later.scheduledCheck(store));
    EXPECT_EQ(later.notifier.summaries, QStringList{"Spotlark 2.1 is available"});
}

// A scheduled check with automatic download on, until the user is told how it ended.
void downloadAutomatically(Session& session, MemoryPreferencesStore& store) {
    // The assertions here return from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    session.updater.setAutomaticallyDownloadsUpdates(true);
    ASSERT_TRUE(session.scheduledCheck(store));
    // The check counts as done once the feed has been read, while the download goes on; the
    // notification marks its end.
    ASSERT_TRUE(waitUntil([&] { return !session.notifier.summaries.isEmpty(); }));
}

TEST(ScheduledCheck, AutomaticDownloadVerifiesBeforeItTells) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("newer.json", store, timeline);
    ASSERT_NO_FATAL_FAILURE(downloadAutomatically(session, store));
    // Exactly one notification: the user hears nothing of the version until the file is verified
    // and in place.
    EXPECT_EQ(session.notifier.summaries, QStringList{"Spotlark 2.0.0 is ready to install"});
    EXPECT_EQ(filesIn(session.downloads.path()), QStringList{kPackage});
    EXPECT_TRUE(session.windows.shown.isEmpty());
    session.notifier.activate();
    // The click leads straight to the finished file, without an offer or a progress window first.
    EXPECT_EQ(session.windows.shown, QStringList{"ready 2.0.0"});
}

TEST(ScheduledCheck, AutomaticDownloadThatFailsIsDeletedAndTold) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    Session session("wrong-signature.json", store, timeline);
    ASSERT_NO_FATAL_FAILURE(downloadAutomatically(session, store));
    EXPECT_EQ(session.notifier.summaries, QStringList{"Spotlark 2.0.0 could not be downloaded"});
    // The body gives the reason. No window opens for an automatic download, so this is where the
    // user learns it.
    EXPECT_TRUE(session.notifier.bodies.front().contains("signature"));
    EXPECT_EQ(filesIn(session.downloads.path()), QStringList());
}

TEST(ScheduledCheck, LastCheckSurvivesARestart) {
    MemoryPreferencesStore store;
    VirtualTimeline timeline;
    // Declared outside the block because it must outlive the first session and be compared with
    // the second one's schedule.
    QDateTime checkedAt;
    {
        Session session("same.json", store, timeline);
        ASSERT_TRUE(session.scheduledCheck(store));
        checkedAt = QDateTime::fromString(store.values.value(Session::kLastChecked).toString(),
                                          Qt::ISODate);
        ASSERT_TRUE(checkedAt.isValid());
    }
    // Three hours pass between the sessions. A schedule that began anew at the start would come
    // out three hours too late, which the comparison below would catch.
    timeline.advance(3 * 3600);
    Session restarted("same.json", store, timeline);
    // Not at the start: a day after the last check, as before the restart.
    EXPECT_EQ(restarted.updater.nextScheduledCheckAt(), checkedAt.addSecs(86400));
    // Seven days in seconds. The new interval is stored and counts from the last check, not from
    // the moment of the change.
    restarted.updater.setUpdateCheckInterval(604800);
    EXPECT_EQ(store.values.value("updater.updateCheckInterval").toDouble(), 604800);
    EXPECT_EQ(restarted.updater.nextScheduledCheckAt(), checkedAt.addSecs(604800));
}

}  // namespace
}  // namespace spotlark

// Sets up what all tests share, in a fixed order: certificates, server, then files. The server
// needs the certificates to start, and the feeds need its port for their addresses. A failure in
// the first two steps ends the program before any test runs.
int main(int argc, char** argv) {
    // Must exist before the first process or network request, and its event loop is the one
    // waitUntil() runs.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    spotlark::Environment env;
    const QString dir = env.directory.path();
    env.authority =
        spotlark::testing::makeTestAuthority(QStringLiteral(MAKE_CERTIFICATES_SCRIPT), dir);
    if (env.authority.isEmpty()) {
        fprintf(stderr, "could not make the test certificates\n");
        return 1;
    }
    // A folder of its own below the temporary directory, so the private keys and certificates next
    // to it are not among the served files.
    env.root = dir + "/served";
    QDir().mkpath(env.root);
    env.server = std::make_unique<spotlark::testing::HttpsTestServer>(
        QStringLiteral(SPOTLARK_PYTHON), QStringLiteral(RELEASE_SERVER_SCRIPT),
        QStringList{dir + "/server.pem", dir + "/server.key", env.root});
    // Port 0 means that the server did not come up.
    if (env.server->port() == 0) {
        fprintf(stderr, "the release server did not start\n");
        return 1;
    }
    spotlark::environment = &env;
    // Runs outside any test, yet GoogleTest keeps failures recorded here and counts them in the
    // final result.
    spotlark::publish();
    return RUN_ALL_TESTS();
}
