// Signs release files for the updater and prints their entries for the release feed, and
// signs the feed itself.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

#include "SigningKey.h"
#include "updater/Ed25519.h"
#include "updater/ReleaseFeedDecoder.h"
#include "updater/Sha256.h"
#include "updater/SignedReleaseFeed.h"

namespace {

using spotlark::SigningKey;

const char* const kUsage =
    "Usage:\n"
    "  spotlark-sign-release generate-key PRIVATE_KEY\n"
    "      Makes a new Ed25519 signing key in PRIVATE_KEY (PEM, owner-only; never replaces a\n"
    "      file) and prints its public key for SPOTLARK_UPDATE_PUBLIC_KEY.\n"
    "  spotlark-sign-release public-key PRIVATE_KEY\n"
    "      Prints the public key of PRIVATE_KEY as 64 hex digits.\n"
    "  spotlark-sign-release sign PRIVATE_KEY FILE URL [ARCHITECTURE]\n"
    "      Signs FILE, to be published at the https address URL for ARCHITECTURE (default:\n"
    "      this machine's, as the updater names it), and prints its entry for the\n"
    "      \"artifacts\" array of the release feed.\n"
    "  spotlark-sign-release sign-feed PRIVATE_KEY FEED\n"
    "      Checks that FEED is a valid release feed, signs its exact bytes and writes the\n"
    "      signature to FEED.sig, to be published beside it. Sign again after any change.\n";

// Reports to stderr, which keeps stdout for keys and feed entries, and returns the exit status 1
// so that a caller can end with "return fail(...)".
int fail(const QString& message) {
    std::fprintf(stderr, "spotlark-sign-release: %s\n", qPrintable(message));
    return 1;
}

// The temporary stream flushes when it is destroyed at the end of the statement, so the text does
// not stay behind in it.
void print(const QString& text) {
    QTextStream(stdout) << text << '\n';
}

// Saves the private key before printing the public one, so a printed key has its private half on
// disk.
int generateKey(const QString& path) {
    const std::optional<SigningKey> key = SigningKey::generate();
    if (!key) return fail(QStringLiteral("could not make a key"));
    QString error;
    if (!key->save(path, &error)) return fail(error);
    print(QString::fromLatin1(key->publicKey().toHex()));
    return 0;
}

int publicKey(const QString& path) {
    QString error;
    const std::optional<SigningKey> key = SigningKey::load(path, &error);
    if (!key) return fail(error);
    // The 32 bytes become 64 hex digits, the same line that generate-key printed for this key.
    print(QString::fromLatin1(key->publicKey().toHex()));
    return 0;
}

// Prints the entry only after every check has passed, so a failed run leaves stdout empty. The
// address is only recorded in the entry; nothing is fetched from it or sent to it.
int sign(const QString& keyPath, const QString& filePath, const QString& address,
         const QString& architecture) {
    QString error;
    const std::optional<SigningKey> key = SigningKey::load(keyPath, &error);
    if (!key) return fail(error);
    const QUrl url(address, QUrl::StrictMode);
    // A path that ends in a slash has an empty file name and is refused, as is any scheme other
    // than https.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.fileName().isEmpty()) {
        return fail(
            QStringLiteral("the address must be https and end in a file name: %1").arg(address));
    }
    const QFileInfo file(filePath);
    if (!file.isFile() || file.size() == 0) {
        return fail(QStringLiteral("%1 is not a file with content").arg(filePath));
    }
    // Size, digest and signature come from separate looks at the file, so it must not change
    // during the run.
    const std::optional<QByteArray> digest = spotlark::sha256OfFile(filePath);
    const std::optional<QByteArray> signature = key->signFile(filePath);
    if (!digest || !signature) return fail(QStringLiteral("cannot read %1").arg(filePath));
    // What the updater will check, checked once here before anything is published.
    if (!spotlark::verifyEd25519File(key->publicKey(), filePath, *signature)) {
        return fail(QStringLiteral("the signature does not verify"));
    }
    // The binary values travel as text: the digest as 64 hex digits, the 64-byte signature as 88
    // base64 characters. The size is a double, which holds whole numbers exactly up to 2^53.
    const QJsonObject entry{
        {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)},
        {QStringLiteral("size"), double(file.size())},
        {QStringLiteral("sha256"), QString::fromLatin1(digest->toHex())},
        {QStringLiteral("signature"), QString::fromLatin1(signature->toBase64())},
        {QStringLiteral("architecture"), architecture},
    };
    // Written without print(), because indented JSON already ends with a newline.
    std::fputs(QJsonDocument(entry).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

// Decodes the feed, signs it, decodes it again together with its signature, and only then writes
// the signature file. The feed itself is never rewritten.
int signFeed(const QString& keyPath, const QString& feedPath) {
    QString error;
    const std::optional<SigningKey> key = SigningKey::load(keyPath, &error);
    if (!key) return fail(error);
    QFile feed(feedPath);
    if (!feed.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(feedPath));
    const QByteArray bytes = feed.readAll();
    const spotlark::ReleaseFeedResult decoded = spotlark::decodeReleaseFeed(bytes);
    // The std::get of the Release in the closing message relies on a refused feed having returned
    // here.
    if (const auto* refused = std::get_if<spotlark::UpdateError>(&decoded)) {
        return fail(QStringLiteral("%1: %2").arg(feedPath, refused->description));
    }
    // signFile reads the feed from disk again, while the check below uses the bytes read earlier.
    // If the file changed in between, the two do not match and nothing is written.
    const std::optional<QByteArray> signature = key->signFile(feedPath);
    if (!signature) return fail(QStringLiteral("cannot read %1").arg(feedPath));
    // 88 base64 characters and a newline, 89 bytes. The same line is checked and then written, so
    // the check covers the exact content of the signature file.
    const QByteArray line = signature->toBase64() + '\n';
    // What the updater will check, checked once here before anything is published.
    if (!std::holds_alternative<spotlark::Release>(
            spotlark::decodeSignedReleaseFeed(bytes, line, key->publicKey()))) {
        return fail(QStringLiteral("the signature does not verify (did %1 change meanwhile?)")
                        .arg(feedPath));
    }
    const QString signaturePath = feedPath + QStringLiteral(".sig");
    // QSaveFile writes to a temporary file and puts it in place on commit, so after a failed or
    // short write an earlier signature file is still there unchanged.
    QSaveFile output(signaturePath);
    if (!output.open(QIODevice::WriteOnly) || output.write(line) != line.size() ||
        !output.commit()) {
        return fail(QStringLiteral("cannot write %1").arg(signaturePath));
    }
    print(QStringLiteral("Signed %1 (version %2) into %3")
              .arg(feedPath, std::get<spotlark::Release>(decoded).version, signaturePath));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Without the program name, the sizes below count the command itself: "sign" with three
    // operands makes 4, and with an architecture 5. A known command with the wrong number of
    // operands falls through to the usage text.
    const QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("generate-key") && arguments.size() == 2) {
        return generateKey(arguments[1]);
    }
    if (command == QLatin1String("public-key") && arguments.size() == 2) {
        return publicKey(arguments[1]);
    }
    if (command == QLatin1String("sign") && (arguments.size() == 4 || arguments.size() == 5)) {
        // The default is the architecture this Qt was built for, for example "x86_64", which can
        // differ from that of the running kernel.
        return sign(arguments[1], arguments[2], arguments[3],
                    arguments.value(4, QSysInfo::buildCpuArchitecture()));
    }
    if (command == QLatin1String("sign-feed") && arguments.size() == 3) {
        return signFeed(arguments[1], arguments[2]);
    }
    // Asking for help is a success on stdout; any other way here is a usage error with status 2,
    // distinct from the 1 that fail() returns.
    std::fputs(kUsage, command == QLatin1String("--help") ? stdout : stderr);
    return command == QLatin1String("--help") ? 0 : 2;
}
