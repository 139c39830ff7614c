// Feeds arbitrary bytes to the signed release feed's reader. An input whose first byte is odd
// is signed with the fuzzer's own key first, so that the decoder behind the signature check is
// reached too; any other input is split into a signature file (up to the first newline,
// included) and the feed behind it.
#include <openssl/evp.h>

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "updater/Ed25519.h"
#include "updater/SignedReleaseFeed.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// RFC 8032, section 7.1, test 1.
const QByteArray kSecretKey =
    QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const QByteArray kPublicKey =
    QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");

QByteArray sign(const QByteArray& message) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                     reinterpret_cast<const unsigned char*>(kSecretKey.data()),
                                     size_t(kSecretKey.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    QByteArray signature(64, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    require(key && context &&
            EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()),
                           &length, reinterpret_cast<const unsigned char*>(message.data()),
                           size_t(message.size())) == 1);
    return signature;
}

bool sameOutcome(const spotlark::ReleaseFeedResult& a, const spotlark::ReleaseFeedResult& b) {
    if (a.index() != b.index()) return false;
    if (const auto* release = std::get_if<spotlark::Release>(&a)) {
        return *release == std::get<spotlark::Release>(b);
    }
    return std::get<spotlark::UpdateError>(a).description ==
           std::get<spotlark::UpdateError>(b).description;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes =
        QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    if (data[0] & 1) {
        const QByteArray line = sign(bytes).toBase64() + '\n';
        require(spotlark::parseFeedSignature(line) == sign(bytes));
        const spotlark::ReleaseFeedResult result =
            spotlark::decodeSignedReleaseFeed(bytes, line, kPublicKey);
        // A good signature changes nothing about how the feed reads.
        require(sameOutcome(result, spotlark::decodeReleaseFeed(bytes)));
        // Nor does a signature of anything else let any feed through.
        QByteArray other = bytes;
        other.append('\0');
        require(std::holds_alternative<spotlark::UpdateError>(
            spotlark::decodeSignedReleaseFeed(other, line, kPublicKey)));
        return 0;
    }
    const qsizetype newline = bytes.indexOf('\n');
    const QByteArray signatureText = newline < 0 ? bytes : bytes.first(newline + 1);
    const QByteArray feed = newline < 0 ? QByteArray() : bytes.sliced(newline + 1);
    const spotlark::ReleaseFeedResult result =
        spotlark::decodeSignedReleaseFeed(feed, signatureText, kPublicKey);
    const std::optional<QByteArray> signature = spotlark::parseFeedSignature(signatureText);
    if (signature) {
        require(signature->size() == spotlark::kEd25519SignatureBytes);
        // The one spelling a signature has reads back from its bytes.
        QByteArray text = signatureText;
        if (text.endsWith('\n')) text.chop(1);
        require(signature->toBase64() == text);
    }
    if (std::holds_alternative<spotlark::Release>(result)) {
        require(signature && spotlark::verifyEd25519(kPublicKey, feed, *signature));
    } else {
        require(!std::get<spotlark::UpdateError>(result).description.isEmpty());
    }
    return 0;
}
