/*
 * Drives UpdateWindowController through its show calls and examines the dialog it returns from
 * window(), finding buttons by their text and labels by their type. A typical test shows a state,
 * acts as the user would, and runs settle() so that pending deletions happen before the result is
 * checked. Callbacks record choices and cancellations. The later tests also watch for effects
 * outside the window: a watch on a marker file tells whether it was opened, and a handler for file
 * URLs collects what would have gone to the desktop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <optional>

#include "FileOpenWatch.h"
#include "updater/ui/UpdateWindowController.h"

// The updater's window switching, offscreen: one window at a time, and a window that is
// replaced by the next state never cancels the work that state shows.

namespace spotlark {
namespace {

using Choice = UpdateUserInterface::Choice;
using Offer = UpdateUserInterface::Offer;

Release release() {
    Release value;
    value.version = QStringLiteral("2.0");
    value.releaseNotes = QStringLiteral("* New");
    value.releasePage = QUrl(QStringLiteral("https://spotlark.example/"));
    return value;
}

// The text must match exactly. isVisibleTo asks whether the button would show if the dialog did,
// so a button hidden for the current state counts as absent. The result is null when there is
// none, which the tests use to check that a button is not offered.
QPushButton* button(QDialog* dialog, const QString& text) {
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
        if (candidate->text() == text && candidate->isVisibleTo(dialog)) return candidate;
    }
    return nullptr;
}

// processEvents leaves DeferredDelete events alone, so they are sent explicitly. Without the
// second call a dialog released with deleteLater would still exist and the QPointer checks would
// fail.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(UpdateWindowController, ANewStateReplacesTheWindowWithoutCancelling) {
    UpdateWindowController windows;
    int cancels = 0;
    windows.showChecking([&] { ++cancels; });
    // QPointer becomes null when the dialog is deleted, so the check below tells a deleted window
    // from one that is merely hidden.
    QPointer<QDialog> checking = windows.window();
    windows.showUpToDate(QStringLiteral("1.0"));
    settle();
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(checking);
    ASSERT_TRUE(windows.window());
    EXPECT_TRUE(windows.window()->isVisible());
    EXPECT_TRUE(button(windows.window(), "OK"));
}

TEST(UpdateWindowController, ClosingTheProgressWindowCancelsOnce) {
    UpdateWindowController windows;
    int cancels = 0;
    windows.showDownloading(release(), 10, 100, [&] { ++cancels; });
    QDialog* first = windows.window();
    // A further progress report must update the dialog already open, not build a second one. Both
    // callbacks raise the same counter, so a count of 1 after the click shows that the earlier
    // callback does not run as well.
    windows.showDownloading(release(), 50, 100, [&] { ++cancels; });
    EXPECT_EQ(windows.window(), first);
    button(first, "Cancel")->click();
    settle();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(windows.window());
}

TEST(UpdateWindowController, TheNewVersionDialogHandsOverExactlyOneChoice) {
    struct Case {
        const char* press;  // empty: the window is closed
        std::optional<Choice> expected;
    };
    for (const Case& test :
         {Case{"Download", Choice::download}, Case{"Skip This Version", Choice::skip},
          Case{"Remind Me Later", Choice::remindLater}, Case{"", Choice::remindLater}}) {
        UpdateWindowController windows;
        std::vector<Choice> choices;
        windows.showAvailable(release(), QStringLiteral("1.0"), Offer::download,
                              [&](Choice choice) { choices.push_back(choice); });
        QDialog* dialog = windows.window();
        EXPECT_TRUE(button(dialog, "Download")->isDefault());
        // An empty string starts with its terminating zero, so the last case takes the else
        // branch. Closing the window must then count as remindLater.
        if (*test.press) {
            button(dialog, QString::fromUtf8(test.press))->click();
        } else {
            dialog->close();
        }
        settle();
        // A click also closes the dialog, and closing alone reports remindLater, so a second entry
        // here would mean that both paths reported. The assertion also keeps front() from being
        // called on an empty vector.
        ASSERT_EQ(choices.size(), 1u) << test.press;
        EXPECT_EQ(choices.front(), *test.expected) << test.press;
    }
}

QString labelsOf(QDialog* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts.append(label->text());
    // The line break keeps the end of one label and the start of the next from forming a phrase
    // that neither contains.
    return texts.join(u'\n');
}

TEST(UpdateWindowController, WithoutADownloadTheReleasePageIsOffered) {
    for (const Offer offer : {Offer::releasePage, Offer::unverifiedReleasePage}) {
        UpdateWindowController windows;
        windows.showAvailable(release(), QStringLiteral("1.0"), offer, [](Choice) {});
        EXPECT_FALSE(button(windows.window(), "Download"));
        EXPECT_TRUE(button(windows.window(), "Open Release Page"));
        EXPECT_TRUE(button(windows.window(), "Skip This Version"));
        // Only a build without a key says that what it shows is unverified.
        EXPECT_EQ(labelsOf(windows.window()).contains(QStringLiteral("unverified")),
                  offer == Offer::unverifiedReleasePage);
    }
}

TEST(UpdateWindowController, TheReadyWindowOffersTheInstallerAndTheFolder) {
    UpdateWindowController windows;
    // No button is pressed here, so the file need not exist.
    windows.showReady(release(), ReleaseArtifact{}, QStringLiteral("/tmp/spotlark_2.0.deb"));
    EXPECT_TRUE(button(windows.window(), "Install…"));
    EXPECT_TRUE(button(windows.window(), "Show in Folder"));
    EXPECT_FALSE(button(windows.window(), "Cancel"));
}

// A file that hostile feed text points at; the watch tells whether any window opened it.
struct Marker {
    // The QFile is local and closes at the end of the constructor, so a watch set up later does
    // not see this write.
    Marker() {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("GIF89a");
    }
    // Has to stay above path: members are initialised in the order of declaration, and the
    // initialiser of path asks this folder for a file name.
    QTemporaryDir directory;
    QString path = directory.filePath(QStringLiteral("marker.png"));
};

// Lays the window out and paints it, as showing it on a screen would.
void paint(QDialog* dialog) {
    // A failed ASSERT leaves only this function. Callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // so that they stop too and do not go on with a null dialog.
    ASSERT_TRUE(dialog);
    settle();
    // Rendering into a pixmap forces the layout and painting during which a text document would
    // fetch its images. The settle() after it lets work queued by the painting run before the
    // watch is read.
    dialog->grab();
    settle();
}

TEST(UpdateWindowController, FeedTextIsShownAsPlainTextInEveryWindow) {
    Marker marker;
    // The img tag points at the marker, so a label that treated this as rich text could open the
    // file. The font tag is what the loop below looks for.
    const QString hostile =
        QStringLiteral("9.0 <img src=\"%1\"><font size=7 color=red>SECURITY ALERT</font>")
            .arg(marker.path);
    Release forged = release();
    forged.version = hostile;
    // The text enters by the route each window has: the version, the path of the finished file, or
    // the error description. The lambdas hold forged and marker by reference, and both outlive the
    // loop.
    const std::vector<std::pair<const char*, std::function<void(UpdateWindowController&)>>> states{
        {"available",
         [&](auto& w) { w.showAvailable(forged, "1.0", Offer::download, [](Choice) {}); }},
        {"release page",
         [&](auto& w) { w.showAvailable(forged, "1.0", Offer::releasePage, [](Choice) {}); }},
        {"unverified",
         [&](auto& w) {
             w.showAvailable(forged, "1.0", Offer::unverifiedReleasePage, [](Choice) {});
         }},
        {"downloading", [&](auto& w) { w.showDownloading(forged, 1, 2, [] {}); }},
        {"ready",
         [&](auto& w) {
             w.showReady(forged, ReleaseArtifact{}, marker.directory.filePath(hostile));
         }},
        {"error",
         [&](auto& w) {
             w.showError({UpdateError::Kind::network, hostile});
         }},
    };
    for (const auto& [name, show] : states) {
        // Set up before the window is built, so an open during construction counts too.
        // isWatching() is asserted because a watch that is not running would report no open
        // whatever the window did.
        testing::FileOpenWatch watch(marker.path);
        ASSERT_TRUE(watch.isWatching());
        UpdateWindowController windows;
        show(windows);
        ASSERT_NO_FATAL_FAILURE(paint(windows.window()));
        // Counts the labels that contain the raw tag. At least one is required, since the format
        // check would also pass if the window left the feed text out.
        int showingHostile = 0;
        for (const QLabel* label : windows.window()->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            // QLabel::text() returns the source text in any format, so the format has to be
            // checked itself. Qt's default, AutoText, would render this string as rich text.
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << name << ": " << label->text().toStdString();
            if (label->text().contains(QStringLiteral("<font"))) ++showingHostile;
        }
        EXPECT_GE(showingHostile, 1) << name;
        EXPECT_FALSE(watch.wasOpened()) << name;
    }
}

TEST(UpdateWindowController, ReleaseNotesLoadNoResource) {
    Marker marker;
    // A relative name is resolved against the working folder by Qt's own loader.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process, so it is restored below. Until then
    // "marker.png" in the notes resolves to the marker.
    QDir::setCurrent(marker.directory.path());
    Release notes = release();
    // Names the marker in three ways as an image: absolute path, file URL and relative name. The
    // link points at it too, and showing the notes must not follow it.
    notes.releaseNotes =
        QStringLiteral("# Notes\n\n![a](%1)\n\n![b](%2)\n\n![c](marker.png)\n\n[link](%2)\n")
            .arg(marker.path, QUrl::fromLocalFile(marker.path).toString());
    testing::FileOpenWatch watch(marker.path);
    ASSERT_TRUE(watch.isWatching());
    {
        // The inner block destroys the controller before the working folder changes back, so a
        // load during the window's life would still resolve to the marker.
        UpdateWindowController windows;
        windows.showAvailable(notes, QStringLiteral("1.0"), Offer::download, [](Choice) {});
        ASSERT_NO_FATAL_FAILURE(paint(windows.window()));
    }
    QDir::setCurrent(previous);
    EXPECT_FALSE(watch.wasOpened());
}

// Stands in for the desktop: keeps what it was asked to open.
class Desktop final : public QObject {
    Q_OBJECT
public:
    // QDesktopServices finds the method by its name at run time, which is why the class needs
    // Q_OBJECT and open is invokable. The handler applies to the whole process, so the destructor
    // removes it; otherwise later file URLs would go to an object that is gone.
    Desktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~Desktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
    QList<QUrl> opened;
};

// Between verification and "Install…" the file lies in the download folder, maybe for days.
TEST(UpdateWindowController, InstallOpensOnlyTheFileAsItWasVerified) {
    const QByteArray package("the verified package");
    // Each function alters the file after its window is shown. "changed" puts 26 bytes in place of
    // 20, which the size alone reveals; "same size" writes 20 other bytes, which takes the
    // checksum. "link" leads to the very same content and must still be refused.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> cases{
        {"unchanged", [](const QString&) {}},
        {"changed",
         [](const QString& path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             file.write("an other package of a size");
         }},
        {"same size",
         [&](const QString& path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             file.write(QByteArray(package.size(), 'x'));
         }},
        {"link",
         [&](const QString& path) {
             const QString elsewhere = path + QStringLiteral(".elsewhere");
             QFile::rename(path, elsewhere);
             QFile::link(elsewhere, path);
         }},
        {"gone", [](const QString& path) { QFile::remove(path); }},
    };
    for (const auto& [name, change] : cases) {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("spotlark_2.0.deb"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(package);
        file.close();
        ReleaseArtifact artifact;
        artifact.size = package.size();
        artifact.sha256 = QCryptographicHash::hash(package, QCryptographicHash::Sha256);
        // Declared before the controller so that the handler is in place for the click and
        // outlives the windows.
        Desktop desktop;
        UpdateWindowController windows;
        windows.showReady(release(), artifact, path);
        QPointer<QDialog> dialog = windows.window();
        // The change falls between showReady and the click, so a check made only when the window
        // opens would miss it.
        change(path);
        button(dialog, QString::fromUtf8("Install…"))->click();
        settle();
        // Compares the characters; comparing the two const char pointers would not do that
        // reliably.
        const bool intact = std::string_view(name) == "unchanged";
        EXPECT_EQ(desktop.opened, intact ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>())
            << name;
        // Success closes and deletes the dialog, which clears the QPointer. A refusal keeps it
        // open with the reason and without "Install…", so the button cannot be pressed again for
        // that file.
        EXPECT_EQ(bool(dialog), !intact) << name;
        if (dialog) {
            EXPECT_TRUE(labelsOf(dialog).contains(QStringLiteral("changed since it was verified")))
                << name;
            EXPECT_FALSE(button(dialog, QString::fromUtf8("Install…"))) << name;
        }
    }
}

}  // namespace
}  // namespace spotlark

// Widgets need a QApplication, so it is built before any test runs and lives until the last has
// finished. Both it and GoogleTest take the options they know out of argc and argv.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "WindowControllerTest.moc"
