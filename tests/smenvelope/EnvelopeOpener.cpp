/*
 * Takes apart and opens the envelopes the encryption module writes. An envelope is "SME1", a
 * two-byte big-endian length k, the k-byte SM2 ciphertext of a key block, a 16-byte IV, the
 * SM4-CBC ciphertext and a 32-byte HMAC-SM3 tag over everything before it. SplitEnvelope checks
 * only that layout. OpenEnvelope builds on it: it decrypts the key block with the PEM private key
 * into a 16-byte SM4 key and a 32-byte MAC key, checks the tag and only then decrypts the data.
 * Any failure returns nothing and, when asked, names the failing step; unique_ptr with Deleter
 * frees the OpenSSL objects on every early return.
 */
#include "smenvelope/EnvelopeOpener.h"

#include <QFile>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace vlt::test {

namespace {

// Four bytes of "SME1" and two of length.
constexpr int kHeaderSize = 6;
constexpr int kIvSize = 16;
constexpr int kTagSize = 32;
constexpr int kBlockSize = 16;

// Lets unique_ptr free an OpenSSL object with that object's own free function.
template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC, EVP_MAC_free>>;
using MacCtx = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX, EVP_MAC_CTX_free>>;

const unsigned char* U(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// Returns nullopt_t, which converts to any optional, so each opener can return it directly.
std::nullopt_t Fail(QString* why, const char* text) {
    if (why)
        *why = QString::fromLatin1(text);
    return std::nullopt;
}

// Null when the file cannot be read or PEM parsing finds no private key in it.
Pkey ReadPrivateKey(const QString& pemPath) {
    QFile file(pemPath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray pem = file.readAll();
    std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> bio(
        BIO_new_mem_buf(pem.constData(), int(pem.size())));
    return Pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

std::optional<QByteArray> HmacSm3(const QByteArray& key, const QByteArray& data) {
    Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac)
        return std::nullopt;
    MacCtx ctx(EVP_MAC_CTX_new(mac.get()));
    // A writable array because OSSL_PARAM_construct_utf8_string takes a non-const pointer; the
    // size 0 lets OpenSSL take the string's own length.
    char digest[] = "SM3";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    QByteArray out(kTagSize, '\0');
    size_t length = 0;
    // Any tag length other than 32 bytes counts as failure, so the caller can compare exactly
    // kTagSize bytes.
    if (!ctx || EVP_MAC_init(ctx.get(), U(key), size_t(key.size()), params) != 1 ||
        EVP_MAC_update(ctx.get(), U(data), size_t(data.size())) != 1 ||
        EVP_MAC_final(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                      size_t(out.size())) != 1 ||
        length != size_t(kTagSize))
        return std::nullopt;
    return out;
}

} // namespace

QString PrivateKeyFixture() {
    return QStringLiteral(VLT_TEST_DATA_DIR "/smenvelope/sm2_private.pem");
}

std::optional<OpenedEnvelope> SplitEnvelope(const QByteArray& envelope, QString* why) {
    if (envelope.size() < kHeaderSize || !envelope.startsWith("SME1"))
        return Fail(why, "no envelope header");
    // k is big-endian: the bytes 0x01 0x2C give 300.
    const int k = (U(envelope)[4] << 8) | U(envelope)[5];
    const qsizetype rest = envelope.size() - kHeaderSize - k - kIvSize - kTagSize;
    // CBC with padding always yields whole blocks, at least one. For a 200-byte envelope with k =
    // 96, rest is 200 - 6 - 96 - 16 - 32 = 50, which is not a multiple of 16, so it is refused.
    if (k == 0 || rest < kBlockSize || rest % kBlockSize != 0)
        return Fail(why, "lengths do not add up");
    OpenedEnvelope e;
    e.sm2Part = envelope.mid(kHeaderSize, k);
    e.iv = envelope.mid(kHeaderSize + k, kIvSize);
    e.ciphertext = envelope.mid(kHeaderSize + k + kIvSize, rest);
    e.tag = envelope.right(kTagSize);
    return e;
}

std::optional<OpenedEnvelope> OpenEnvelope(const QByteArray& envelope, const QString& privateKeyPem,
                                           QString* why) {
    std::optional<OpenedEnvelope> e = SplitEnvelope(envelope, why);
    if (!e)
        return std::nullopt;
    Pkey key = ReadPrivateKey(privateKeyPem);
    if (!key)
        return Fail(why, "private key unreadable");

    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    size_t length = 0;
    // The first decrypt call, with a null output, only reports an upper bound for the length; the
    // second writes the block and sets the real length.
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_decrypt(ctx.get(), nullptr, &length, U(e->sm2Part), size_t(e->sm2Part.size())) <=
            0)
        return Fail(why, "SM2 part refused");
    QByteArray keys(qsizetype(length), '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(keys.data()), &length,
                         U(e->sm2Part), size_t(e->sm2Part.size())) <= 0)
        return Fail(why, "SM2 part does not open");
    keys.resize(qsizetype(length));
    // The key block must be 16 bytes of SM4 key followed by 32 bytes of MAC key.
    if (keys.size() != 48)
        return Fail(why, "key block is not 48 bytes");
    e->sm4Key = keys.left(16);
    e->macKey = keys.mid(16);

    // The tag covers the header, the SM2 part, the IV and the ciphertext, and it is checked before
    // any decryption. CRYPTO_memcmp takes the same time wherever the bytes differ.
    const std::optional<QByteArray> tag =
        HmacSm3(e->macKey, envelope.left(envelope.size() - kTagSize));
    if (!tag || CRYPTO_memcmp(tag->constData(), e->tag.constData(), kTagSize) != 0)
        return Fail(why, "tag does not match");

    CipherCtx cipher(EVP_CIPHER_CTX_new());
    std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER, EVP_CIPHER_free>> sm4(
        EVP_CIPHER_fetch(nullptr, "SM4-CBC", nullptr));
    // One spare block because the update step may write up to one block more than its input.
    QByteArray plain(e->ciphertext.size() + kBlockSize, '\0');
    int written = 0, last = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (!cipher || !sm4 ||
        EVP_DecryptInit_ex2(cipher.get(), sm4.get(), U(e->sm4Key), U(e->iv), nullptr) != 1 ||
        EVP_DecryptUpdate(cipher.get(), out, &written, U(e->ciphertext),
                          int(e->ciphertext.size())) != 1 ||
        EVP_DecryptFinal_ex(cipher.get(), out + written, &last) != 1)
        return Fail(why, "SM4 part does not decrypt");
    // The final step checks and removes the padding, so written + last is the data length: 32
    // ciphertext bytes of 17 data bytes come out as 17.
    plain.resize(written + last);
    e->plain = plain;
    return e;
}

} // namespace vlt::test
