/*
 * Checks what stands between a downloaded file and its use: the Ed25519 and SHA-256 checks, the
 * file that receives the download, and the file name taken from the address. One test vector
 * serves twice, as input for verifyEd25519 and as the content and signature of the file in the
 * ArtifactFile fixture. The refusal tests start from values that pass and change one at a time, so
 * a refusal can be traced to that change. The file tests work on real files in temporary folders,
 * which are removed with their QTemporaryDir.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "updater/ArtifactVerification.h"
#include "updater/DownloadFile.h"
#include "updater/Ed25519.h"
#include "updater/ReleaseDownload.h"
#include "updater/Sha256.h"

namespace spotlark {
namespace {

// RFC 8032, section 7.1, test 2: a one-byte message.
const QByteArray kPublicKey =
    QByteArray::fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
// A single byte, 0x72. The fixture below writes it to disk, which is why the artifact's size is 1.
const QByteArray kMessage = QByteArray::fromHex("72");
const QByteArray kSignature = QByteArray::fromHex(
    "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
    "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");

// After the valid triple, each call alters one input and keeps the other two. A single changed bit
// must be enough to fail, and a key of 31 bytes or a signature of 63 must give false as well.
TEST(Ed25519, VerifiesTheStandardVectorAndNothingElse) {
    EXPECT_TRUE(verifyEd25519(kPublicKey, kMessage, kSignature));
    QByteArray flipped = kSignature;
    // The non-const index operator detaches the copy first, so the shared kSignature keeps its
    // value for the other tests.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(verifyEd25519(kPublicKey, kMessage, flipped));
    EXPECT_FALSE(verifyEd25519(kPublicKey, QByteArray::fromHex("73"), kSignature));
    QByteArray otherKey = kPublicKey;
    otherKey[0] = char(otherKey[0] ^ 1);
    EXPECT_FALSE(verifyEd25519(otherKey, kMessage, kSignature));
    EXPECT_FALSE(verifyEd25519(kPublicKey.first(31), kMessage, kSignature));
    EXPECT_FALSE(verifyEd25519(kPublicKey, kMessage, kSignature.first(63)));
}

TEST(Ed25519, ReadsTheBuildKeyAsHexOrBase64) {
    EXPECT_EQ(parseEd25519PublicKey(QString::fromLatin1(kPublicKey.toHex())), kPublicKey);
    EXPECT_EQ(parseEd25519PublicKey(QString::fromLatin1(kPublicKey.toHex().toUpper())), kPublicKey);
    EXPECT_EQ(parseEd25519PublicKey(QString::fromLatin1(kPublicKey.toBase64())), kPublicKey);
    EXPECT_EQ(parseEd25519PublicKey(u""), std::nullopt);
    // Leaves 62 hex digits, which is 31 bytes. Hex digits are also valid Base64 characters, so the
    // text must not slip through as Base64 either.
    EXPECT_EQ(parseEd25519PublicKey(QString::fromLatin1(kPublicKey.toHex()).chopped(2)),
              std::nullopt);
    // Base64 of 31 bytes is 44 characters long, just like that of 32 bytes; only the padding
    // differs. The length of the decoded key has to be checked, not that of the text.
    EXPECT_EQ(parseEd25519PublicKey(QString::fromLatin1(kPublicKey.first(31).toBase64())),
              std::nullopt);
}

// Provides a file on disk and an artifact whose size, checksum and signature all match it.
// GoogleTest builds a new fixture for each test, so changes to the file or the artifact do not
// carry over.
class ArtifactFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = directory.filePath("file");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kMessage);
        // Closing writes out the buffered byte, so the tests that open the path again find the
        // full content.
        file.close();
        artifact.size = kMessage.size();
        artifact.sha256 =
            QByteArray::fromHex("454349e422f05297191ead13e21d3db520e5abef52055e4964b82fb213f593a1");
        artifact.signature = kSignature;
    }
    QTemporaryDir directory;
    QString path;
    ReleaseArtifact artifact;
};

// The file is opened first and its directory entry removed afterwards. On Unix the open handle
// still reaches the data, so verifyArtifact passes if it reads from that handle and would fail if
// it opened the path again. An empty optional means that no check refused.
TEST_F(ArtifactFile, PassesEveryCheckFromTheOpenFile) {
    EXPECT_EQ(sha256OfFile(path), artifact.sha256);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Whatever now lies at the path is not what is verified.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(verifyArtifact(file, artifact, kPublicKey), std::nullopt);
}

TEST_F(ArtifactFile, EachCheckRefusesOnItsOwn) {
    // Opens the file anew for each call, so reading starts at byte 0. It returns the description,
    // or an empty string if nothing was refused, in which case the caller's contains() fails
    // without reading an empty optional.
    const auto refusal = [&](const ReleaseArtifact& changed) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const std::optional<UpdateError> error = verifyArtifact(file, changed, kPublicKey);
        EXPECT_TRUE(error && error->kind == UpdateError::Kind::verification);
        return error ? error->description : QString();
    };
    ReleaseArtifact size = artifact;
    // The file has 1 byte and the artifact now claims 2; the message names the actual size.
    size.size = 2;
    EXPECT_TRUE(refusal(size).contains("has 1 bytes"));
    ReleaseArtifact checksum = artifact;
    checksum.sha256[0] = char(checksum.sha256[0] ^ 1);
    EXPECT_TRUE(refusal(checksum).contains("checksum"));
    ReleaseArtifact signature = artifact;
    // Size and checksum still match here, so the refusal has to come from the signature.
    signature.signature[0] = char(signature.signature[0] ^ 1);
    EXPECT_TRUE(refusal(signature).contains("signature"));
}

// Hidden and system entries are included so that a temporary file with a leading dot would be
// noticed. QDir sorts by name, which puts "spotlark (2).deb" before "spotlark.deb".
QStringList filesIn(const QString& directory) {
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The inner block destroys a download that was never published, and the folder must be empty both
// before and after that. The second half takes the wanted name first, so publish has to find
// another one.
TEST(DownloadFile, HasNoNameUntilPublishedAndNeverReplacesAFile) {
    QTemporaryDir directory;
    {
        QString error;
        const std::unique_ptr<DownloadFile> abandoned =
            DownloadFile::create(directory.path(), &error);
        ASSERT_TRUE(abandoned) << error.toStdString();
        abandoned->file().write("half a package");
        ASSERT_TRUE(abandoned->file().flush());
        EXPECT_EQ(filesIn(directory.path()), QStringList());
    }
    EXPECT_EQ(filesIn(directory.path()), QStringList());

    QFile mine(directory.filePath("spotlark.deb"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own");
    mine.close();
    QString error;
    const std::unique_ptr<DownloadFile> download = DownloadFile::create(directory.path(), &error);
    ASSERT_TRUE(download);
    download->file().write("the package");
    // The number goes before the extension, which keeps the file type, and publish returns the
    // path really used. The test does not flush the download itself, so the content read back
    // below also shows that publish wrote everything out.
    EXPECT_EQ(download->publish("spotlark.deb"), directory.filePath("spotlark (2).deb"));
    EXPECT_EQ(filesIn(directory.path()), (QStringList{"spotlark (2).deb", "spotlark.deb"}));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "the user's own");
    QFile published(directory.filePath("spotlark (2).deb"));
    ASSERT_TRUE(published.open(QIODevice::ReadOnly));
    EXPECT_EQ(published.readAll(), "the package");
    EXPECT_EQ(published.permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
}

// The feed names the file, and the name picks the handler the desktop opens it with.
TEST(DownloadName, OnlyPackageTypesWithSafeNames) {
    // Percent escapes are decoded before the last path part is taken: "..%2F..%2F.bashrc%2Fx.deb"
    // becomes "../../.bashrc/x.deb" and yields "x.deb". Backslash, space and newline each turn
    // into an underscore, and a query is ignored. The final extension decides, so
    // "spotlark.deb.exe" gives no name, and neither does one with a leading dot.
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"https://d.example/spotlark_2.0_amd64.deb", "spotlark_2.0_amd64.deb"},
        {"https://d.example/spotlark-2.0.x86_64.rpm", "spotlark-2.0.x86_64.rpm"},
        {"https://d.example/spotlark.flatpak", "spotlark.flatpak"},
        {"https://d.example/spotlark-2.0.tar.gz", "spotlark-2.0.tar.gz"},
        {"https://d.example/spotlark-2.0.tar.xz?token=1", "spotlark-2.0.tar.xz"},
        {"https://d.example/a/..%2F..%2F.bashrc%2Fx.deb", "x.deb"},
        {"https://d.example/a%5C..%5Cb.deb", "a_.._b.deb"},
        {"https://d.example/sp%20ot%0Alark.deb", "sp_ot_lark.deb"},
        {"https://d.example/.hidden.deb", std::nullopt},
        {"https://d.example/install.sh", std::nullopt},
        {"https://d.example/spotlark.desktop", std::nullopt},
        {"https://d.example/spotlark.deb.exe", std::nullopt},
        {"https://d.example/spotlark.DEB.html", std::nullopt},
        {"https://d.example/spotlark.AppImage", std::nullopt},
        {"https://d.example/deb", std::nullopt},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(ReleaseDownload::fileNameFor(QUrl(QString::fromLatin1(address))), expected)
            << address;
    }
}

}  // namespace
}  // namespace spotlark
