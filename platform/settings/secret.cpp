/*
 * Seals and opens small values with libsodium's XChaCha20-Poly1305 under one key file found
 * through keyPath(). protect() creates the key through readOrMakeKey() when it is missing or
 * damaged. unprotect() only reads the key, so opening a value never creates one. A sealed value is
 * a random nonce followed by the ciphertext with its tag, and the value name is passed as
 * additional data. Both calls run sodium_init() every time before any other libsodium call.
 */
#include "platform/settings/secret.h"

#include "platform/settings/private_file.h"
#include "platform/xdg.h"

#include <QFile>

#include <sodium.h>
#include <unistd.h>

namespace lumvane::secret {

namespace {

constexpr qsizetype kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// sodium_init() returns 0 on the first success, 1 when already initialised and a negative value
// only on failure, so calling it each time does no harm.
bool ready() { return sodium_init() >= 0; }

std::optional<QByteArray> readKey()
{
    // Passing kKeySize as maxSize refuses longer files, but a shorter file still passes that
    // limit, hence the exact size check.
    auto key = readPrivateFile(keyPath(), kKeySize);
    if (!key || key->size() != kKeySize)
        return std::nullopt;
    return key;
}

// The key, made when missing or damaged. A key made at the same moment by
// another run of the program wins: the new one is linked in only when none
// is there.
std::optional<QByteArray> readOrMakeKey()
{
    if (auto key = readKey())
        return key;
    if (!xdg::makePrivateDir(xdg::dataDir()))
        return std::nullopt;
    QByteArray key(kKeySize, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    const QString path = keyPath();
    // The full key goes to a ".new" file first, so secret.key never appears partly written.
    const QString temp = path + QStringLiteral(".new");
    if (writePrivateFile(temp, key) != 0)
        return std::nullopt;
    const QByteArray nativeTemp = QFile::encodeName(temp);
    const QByteArray nativePath = QFile::encodeName(path);
    // Unlike rename, link fails when the target exists, so a key another run already put in place
    // is not overwritten.
    if (::link(nativeTemp.constData(), nativePath.constData()) != 0) {
        // There is a file: damaged (replace it) or a fresh key of another run.
        if (readKey()) {
            ::unlink(nativeTemp.constData());
            // The other run's key is kept and the fresh one is dropped.
            return readKey();
        }
        // A file that is there but is no valid key is replaced by the new one.
        if (::rename(nativeTemp.constData(), nativePath.constData()) != 0) {
            ::unlink(nativeTemp.constData());
            return std::nullopt;
        }
        return readKey();
    }
    ::unlink(nativeTemp.constData());
    // The key is read back from the file so the caller gets exactly what is stored.
    return readKey();
}

} // namespace

QString keyPath() { return xdg::dataDir() + QStringLiteral("/secret.key"); }

std::optional<QByteArray> protect(const QByteArray& plain, const QByteArray& valueName)
{
    if (!ready())
        return std::nullopt;
    const auto key = readOrMakeKey();
    if (!key)
        return std::nullopt;
    // For a 10-byte password: 24 nonce + 10 + 16 tag = 50 bytes.
    QByteArray sealed(kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceSize);
    unsigned long long sealedLength = 0;
    // The random nonce sits at the front of out and is passed as the public nonce, so the
    // ciphertext is written right after it.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        out + kNonceSize, &sealedLength, reinterpret_cast<const unsigned char*>(plain.constData()),
        static_cast<unsigned long long>(plain.size()), reinterpret_cast<const unsigned char*>(valueName.constData()),
        static_cast<unsigned long long>(valueName.size()), nullptr, out,
        reinterpret_cast<const unsigned char*>(key->constData()));
    sealed.resize(kNonceSize + static_cast<qsizetype>(sealedLength));
    return sealed;
}

std::optional<QByteArray> unprotect(const QByteArray& sealed, const QByteArray& valueName)
{
    // 40 bytes, nonce plus tag, is the sealed form of an empty plain text, so anything shorter
    // cannot open.
    if (!ready() || sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const auto key = readKey();
    if (!key)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - kNonceSize - kTagSize, '\0');
    unsigned long long plainLength = 0;
    // Decryption fails when the tag does not check out: wrong key, altered bytes or a different
    // value name.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr, in + kNonceSize,
            static_cast<unsigned long long>(sealed.size() - kNonceSize),
            reinterpret_cast<const unsigned char*>(valueName.constData()),
            static_cast<unsigned long long>(valueName.size()), in,
            reinterpret_cast<const unsigned char*>(key->constData())) != 0)
        return std::nullopt;
    plain.resize(static_cast<qsizetype>(plainLength));
    return plain;
}

} // namespace lumvane::secret
