/*
 * Runs the real fetcher, alone and under the view model, against two local TLS server processes
 * and compares what comes back. main() prepares a private cache directory, certificates and both
 * servers, then publishes them through the environment pointer that the test bodies read.
 * fetchOnce() and refreshed() turn the asynchronous calls into blocking ones by running Qt's event
 * loop under a time guard. A fetch result is then matched against an Outcome, while the model
 * tests look at the visible announcement, the captured log and the requests the server reported.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "HttpsTestServer.h"
#include "LogCapture.h"
#include "MemoryPreferencesStore.h"
#include "announcements/AnnouncementFetcher.h"
#include "announcements/AnnouncementViewModel.h"
#include "platform/UnconfiguredAddress.h"

using spotlark::testing::MemoryPreferencesStore;

// The real fetcher against a real TLS server on loopback. The server's certificate comes from
// an authority made for this run, which the tests trust explicitly; verification stays on.

namespace spotlark {
namespace {

using namespace std::chrono_literals;

// A feed server process; stopped when this goes away.
class FeedServer final {
public:
    FeedServer(const QString& certificate, const QString& key)
        : server_(QStringLiteral(SPOTLARK_PYTHON), QStringLiteral(FEED_SERVER_SCRIPT),
                  {certificate, key}) {}
    int port() const { return server_.port(); }
    QUrl url(const QString& path) const { return server_.url(path); }

    // The requests for /cached the server has answered so far, waiting up to 20 s for `count`.
    QList<QJsonObject> cachedRequests(qsizetype count) {
        // The list grows for as long as the server lives, so a caller interested in its own
        // requests notes the size first and slices from there. A count already reached returns at
        // once without reading, and an expired guard returns a shorter list, so the caller has to
        // check the size.
        QElapsedTimer guard;
        guard.start();
        while (cachedRequests_.size() < count && guard.elapsed() < 20000) {
            for (const QByteArray& line : server_.readLines(100ms)) {
                cachedRequests_.append(QJsonDocument::fromJson(line).object());
            }
        }
        return cachedRequests_;
    }

private:
    testing::HttpsTestServer server_;
    QList<QJsonObject> cachedRequests_;
};

// Members are destroyed in reverse order, so both servers go before the directory holding their
// certificates and keys is removed.
struct Environment {
    QTemporaryDir directory;
    QString cacheHome;
    QList<QSslCertificate> authority;
    std::unique_ptr<FeedServer> trusted;
    std::unique_ptr<FeedServer> selfSigned;
};

// Null until main() has started both servers, so only test bodies may use it, not static
// initialisers or parameter tables.
Environment* environment = nullptr;

AnnouncementFetchResult fetchOnce(const QUrl& url, AnnouncementFetcherOptions options) {
    AnnouncementFetcher fetcher(url, std::move(options));
    std::optional<AnnouncementFetchResult> result;
    QEventLoop loop;
    fetcher.fetch([&](AnnouncementFetchResult answer) {
        result = std::move(answer);
        loop.quit();
    });
    QTimer::singleShot(60s, &loop, &QEventLoop::quit);  // a guard, never the expectation
    // A fetch may answer before fetch() returns. The quit() in the callback then had no running
    // loop to stop, and entering the loop now would wait for the 60 s guard.
    if (!result) loop.exec();
    // The text contains none of the fragments the error cases look for, so an expired guard cannot
    // pass as an expected failure.
    if (!result) return AnnouncementError{QStringLiteral("test guard: no answer within 60 s")};
    return *result;
}

// Trusts the authority made for this run; options built without it leave that authority out.
AnnouncementFetcherOptions trusting(std::chrono::milliseconds timeout = 30s) {
    return AnnouncementFetcherOptions{environment->authority, timeout};
}

// One refresh of the model, waited for with a generous guard.
bool refreshed(AnnouncementViewModel& model) {
    // True means that the refresh finished, not that it brought a feed: a failed fetch ends in
    // true as well.
    bool done = false;
    model.refresh([&done] { done = true; });
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return done;
}

// What one fetch must come to: an announcement id, no announcement, or an error text.
struct Outcome {
    enum Kind { announcement, none, error } kind;
    // The exact id for an announcement, or a fragment of the error text matched regardless of
    // case. It is unused for none.
    const char* detail = "";
};

// An empty optional is a successful fetch with nothing to show, which is kept apart from an error.
std::string describe(const AnnouncementFetchResult& result) {
    if (const auto* error = std::get_if<AnnouncementError>(&result)) {
        return "error: " + error->description.toStdString();
    }
    const auto& announcement = std::get<std::optional<Announcement>>(result);
    return announcement ? "announcement " + announcement->id.toStdString() : "no announcement";
}

// A failed ASSERT leaves only this function, which is enough to keep the lines after it from
// dereferencing a null pointer; the calling test goes on. The trace adds the actual result to each
// failure message.
void expectOutcome(const AnnouncementFetchResult& result, const Outcome& expected) {
    SCOPED_TRACE(describe(result));
    switch (expected.kind) {
        case Outcome::announcement: {
            const auto* announcement = std::get_if<std::optional<Announcement>>(&result);
            // The pointer is null when the result is an error, and the optional behind it is empty
            // when there is no announcement.
            ASSERT_TRUE(announcement && *announcement);
            EXPECT_EQ((*announcement)->id, QString::fromUtf8(expected.detail));
            // The severity is fixed here, not part of Outcome, so each announcement a case expects
            // has to be a warning.
            EXPECT_EQ((*announcement)->severity, Severity::warning);
            break;
        }
        case Outcome::none: {
            const auto* announcement = std::get_if<std::optional<Announcement>>(&result);
            // This tests the pointer, so it passes for an empty optional; the next line checks
            // that the optional really is empty.
            ASSERT_TRUE(announcement);
            EXPECT_FALSE(*announcement);
            break;
        }
        case Outcome::error: {
            const auto* error = std::get_if<AnnouncementError>(&result);
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->description.contains(QString::fromUtf8(expected.detail),
                                                    Qt::CaseInsensitive));
            break;
        }
    }
}

struct PathCase {
    const char* name;
    const char* path;
    Outcome expected;
};

class TrustedServer : public ::testing::TestWithParam<PathCase> {};

TEST_P(TrustedServer, Fetch) {
    // Without a port the row stops here instead of reporting a connection failure as a wrong
    // outcome.
    ASSERT_NE(environment->trusted->port(), 0);
    expectOutcome(
        fetchOnce(environment->trusted->url(QString::fromUtf8(GetParam().path)), trusting()),
        GetParam().expected);
}

// A missing feed and a server error count as no announcement, while a redirect away from HTTPS, a
// malformed document or an oversized body is an error. Each name becomes part of a test name, so
// it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TrustedServer,
    ::testing::Values(
        PathCase{"Ok", "/announcements/production.json", {Outcome::announcement, "feed-1"}},
        PathCase{"NoContent", "/no-content", {Outcome::none}},
        PathCase{"NotFoundWithADocumentBody", "/missing", {Outcome::none}},
        PathCase{"ServerError", "/server-error", {Outcome::none}},
        PathCase{"RedirectToHttps", "/moved", {Outcome::announcement, "feed-1"}},
        PathCase{"RedirectToHttp", "/moved-to-http", {Outcome::error, "non-HTTPS"}},
        PathCase{"RedirectToFtp", "/moved-to-ftp", {Outcome::error, "non-HTTPS"}},
        PathCase{"NotADocument", "/not-a-document", {Outcome::error, "not valid JSON"}},
        PathCase{"ArrayDocument", "/array", {Outcome::error, "not a JSON object"}},
        PathCase{"DeclaredOversizedBody", "/huge-declared", {Outcome::error, "larger than 65536"}},
        PathCase{
            "UndeclaredOversizedBody", "/huge-undeclared", {Outcome::error, "larger than 65536"}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(Fetcher, ServerThatNeverAnswersTimesOut) {
    // One second instead of the default 30 keeps the test short and well inside the 60 s guard of
    // fetchOnce().
    expectOutcome(fetchOnce(environment->trusted->url("/silent"), trusting(1s)),
                  {Outcome::error, "did not answer in time"});
}

// The first fetch shows that trusting the run's authority does not extend to an unrelated
// certificate, the second that the default options refuse it too.
TEST(Fetcher, UntrustedSelfSignedCertificateFails) {
    ASSERT_NE(environment->selfSigned->port(), 0);
    const QUrl url = environment->selfSigned->url("/announcements/production.json");
    expectOutcome(fetchOnce(url, trusting()), {Outcome::error, "SSL"});
    expectOutcome(fetchOnce(url, AnnouncementFetcherOptions{}), {Outcome::error, "SSL"});
}

// The Ok row of the table fetches the same address with trusting() and succeeds, so the options
// alone make the difference.
TEST(Fetcher, TrustedServerNeedsItsAuthority) {
    expectOutcome(fetchOnce(environment->trusted->url("/announcements/production.json"),
                            AnnouncementFetcherOptions{}),
                  {Outcome::error, "SSL"});
}

// Host and port stay those of a live server, so the expected text shows that the scheme is
// refused, not that the connection failed.
TEST(Fetcher, PlainHttpAddressIsNeverContacted) {
    QUrl url = environment->trusted->url("/announcements/production.json");
    url.setScheme(QStringLiteral("http"));
    expectOutcome(fetchOnce(url, trusting()), {Outcome::error, "non-HTTPS"});
}

TEST(Fetcher, RefusedConnectionFails) {
    // Port 1 (tcpmux) has no listener on a test machine.
    expectOutcome(fetchOnce(QUrl("https://127.0.0.1:1/announcements/production.json"), trusting()),
                  {Outcome::error, "refused"});
}

// Only the defaults are read; no fetch is started.
TEST(Fetcher, DefaultsToTheBuiltInEndpoint) {
    const AnnouncementFetcher fetcher;
    EXPECT_EQ(fetcher.url().scheme(), "https");
    EXPECT_EQ(fetcher.url().path(), "/announcements/production.json");
    EXPECT_EQ(AnnouncementFetcherOptions{}.transferTimeout, 30s);
}

// The model on the real fetcher: a good document shows, a broken one logs and changes nothing.
TEST(ModelOnRealFetcher, ShowsTheFeedAndLogsABrokenOne) {
    MemoryPreferencesStore store;
    AnnouncementViewModel good(
        std::make_unique<AnnouncementFetcher>(
            environment->trusted->url("/announcements/production.json"), trusting()),
        store, QStringLiteral("1.0"));
    ASSERT_TRUE(refreshed(good));
    ASSERT_TRUE(good.visible());
    EXPECT_EQ(good.visible()->id, "feed-1");

    // Capture starts after the good refresh, so the single line counted below belongs to the
    // broken one.
    LogCapture log;
    // The path does not matter here, because the TLS handshake fails before a request is sent.
    AnnouncementViewModel broken(
        std::make_unique<AnnouncementFetcher>(environment->selfSigned->url("/"), trusting()), store,
        QStringLiteral("1.0"));
    ASSERT_TRUE(refreshed(broken));
    EXPECT_FALSE(broken.visible());
    ASSERT_EQ(LogCapture::lines().size(), 1);
    EXPECT_TRUE(LogCapture::lines().front().startsWith(
        "spotlark.announcements|critical|Failed to fetch announcement: "));
}

// Two launches, each with its own fetcher: the second asks whether the feed changed, is told
// it did not (304) and still shows the announcement, now read from the disk cache.
TEST(ModelOnRealFetcher, UnchangedFeedCostsARevalidation) {
    // An entry left by an earlier run of this test in the same process would make the first launch
    // revalidate instead of download.
    ASSERT_TRUE(QDir(environment->cacheHome).removeRecursively());
    const qsizetype earlier = environment->trusted->cachedRequests(0).size();
    MemoryPreferencesStore store;
    // Model and fetcher are destroyed at the end of each pass, so the second launch can know the
    // feed only from the disk cache.
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        AnnouncementViewModel model(
            std::make_unique<AnnouncementFetcher>(environment->trusted->url("/cached"), trusting()),
            store, QStringLiteral("1.0"));
        ASSERT_TRUE(refreshed(model));
        ASSERT_TRUE(model.visible());
        EXPECT_EQ(model.visible()->id, "feed-1");
    }

    // With 3 earlier requests this waits for 5 and keeps the last 2. The list never shrinks, so
    // slicing at the earlier size stays in range.
    const QList<QJsonObject> requests =
        environment->trusted->cachedRequests(earlier + 2).sliced(earlier);
    ASSERT_EQ(requests.size(), 2);
    // isNull() is true for a JSON null but false for an absent key, so the server has to report
    // the header even when it was not sent.
    EXPECT_TRUE(requests[0]["ifNoneMatch"].isNull());
    EXPECT_EQ(requests[0]["status"].toInt(), 200);
    // The inner quotes are part of the entity tag and have to come back unchanged.
    EXPECT_EQ(requests[1]["ifNoneMatch"].toString(), "\"feed-1-v1\"");
    EXPECT_EQ(requests[1]["ifModifiedSince"].toString(), "Tue, 01 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(requests[1]["status"].toInt(), 304);

    // The cache lives in the user's cache directory, under the application's name.
    QDirIterator files(
        environment->cacheHome + "/" + QCoreApplication::applicationName() + "/announcements",
        QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(files.hasNext()) << "no cache file";
}

// The built-in address of an unconfigured build: nothing is looked up, one line says why.
TEST(ModelOnRealFetcher, UnconfiguredAddressIsNeverFetched) {
    MemoryPreferencesStore store;
    LogCapture log;
    AnnouncementViewModel model(std::make_unique<AnnouncementFetcher>(
                                    QUrl("https://spotlark.example/announcements/production.json")),
                                store, QStringLiteral("1.0"));
    // Two refreshes must leave one line in total: a second one would add a line break to the
    // joined text and fail the comparison.
    ASSERT_TRUE(refreshed(model));
    ASSERT_TRUE(refreshed(model));
    EXPECT_FALSE(model.visible());
    EXPECT_EQ(LogCapture::lines().join(QLatin1Char('\n')).toStdString(),
              "spotlark.announcements|info|Announcements are not configured (the feed address is "
              "on the reserved .example domain); no feed is fetched");
}

TEST(Fetcher, OnlyTheReservedExampleDomainCountsAsUnconfigured) {
    // The last label of the host decides, regardless of case and of a trailing dot. In example.com
    // that label is com, and myexample is a different label.
    const struct {
        const char* url;
        bool unconfigured;
    } cases[] = {
        {"https://spotlark.example/announcements/production.json", true},
        {"https://example/announcements/production.json", true},
        {"https://Feed.Spotlark.EXAMPLE/announcements/production.json", true},
        {"https://spotlark.example./announcements/production.json", true},
        {"https://example.com/announcements/production.json", false},
        {"https://spotlark.example.org/announcements/production.json", false},
        {"https://myexample/announcements/production.json", false},
        {"https://127.0.0.1:8443/announcements/production.json", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(isUnconfiguredAddress(QUrl(testCase.url)), testCase.unconfigured)
            << testCase.url;
    }
}

TEST(Fetcher, DestroyedWhileWaitingNeverCallsBack) {
    bool called = false;
    {
        // The inner block destroys the fetcher while its request is still open, after 200 ms of
        // running events to let the request get under way.
        AnnouncementFetcher fetcher(environment->trusted->url("/silent"), trusting());
        fetcher.fetch([&](AnnouncementFetchResult) { called = true; });
        QEventLoop loop;
        QTimer::singleShot(200ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Delivers a callback that might still be queued while the flag it would set is alive.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace spotlark

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Declared after the application object, so the servers are shut down while that object still
    // exists.
    spotlark::Environment env;
    const QString dir = env.directory.path();
    // The HTTP cache goes to the user's cache directory: a private one for this run.
    env.cacheHome = dir + "/cache";
    // Has to be set before the first fetcher looks up the cache directory.
    qputenv("XDG_CACHE_HOME", env.cacheHome.toUtf8());
    env.authority =
        spotlark::testing::makeTestAuthority(QStringLiteral(MAKE_CERTIFICATES_SCRIPT), dir);
    if (env.authority.isEmpty()) {
        fprintf(stderr, "could not make the test certificates\n");
        return 1;
    }
    env.trusted = std::make_unique<spotlark::FeedServer>(dir + "/server.pem", dir + "/server.key");
    env.selfSigned = std::make_unique<spotlark::FeedServer>(dir + "/self.pem", dir + "/self.key");
    // Published last, when both servers exist; env lives until main() returns, so the pointer
    // stays valid for the whole run.
    spotlark::environment = &env;
    return RUN_ALL_TESTS();
}
