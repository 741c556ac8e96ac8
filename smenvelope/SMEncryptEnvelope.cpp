/*
 * Builds the SM2, SM4 and HMAC-SM3 envelope with OpenSSL and hands it across a C boundary.
 * EncryptWithSM validates its arguments and calls Seal, which parses the key text into a
 * curve-checked public key, draws random keys and an IV, and seals the key block under SM2. Seal
 * then appends the header, IV, SM4 ciphertext and tag to one buffer. Each result is moved into a
 * global list guarded by a mutex, so the pointer given out outlives the call.
 */
#include "SMEncryptEnvelope.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// First four bytes of every envelope.
constexpr unsigned char kMagic[4] = {'S', 'M', 'E', '1'};
constexpr int kSm4KeySize = 16;
constexpr int kMacKeySize = 32;
constexpr int kIvSize = 16;
constexpr int kBlockSize = 16;
constexpr int kTagSize = 32;
// Bytes per coordinate of the SM2 point; two make 64 bytes, or 128 hex digits.
constexpr int kCoordinateSize = 32;

// Every envelope handed out lives here until the module is unloaded.
std::mutex g_outputsLock;
// A deque keeps earlier elements in place on push_back, so pointers handed out before stay valid
// as new envelopes are added.
std::deque<Bytes> g_outputs;

// Lets unique_ptr release each OpenSSL object with its own free function.
template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Cipher = std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER, EVP_CIPHER_free>>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC, EVP_MAC_free>>;
using MacCtx = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX, EVP_MAC_CTX_free>>;
using ParamBld = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;

// Key material that is wiped when it goes out of scope.
struct SecretBytes {
    explicit SecretBytes(size_t n) : bytes(n) {}
    // OPENSSL_cleanse overwrites the keys before the vector's memory is released.
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    // Not copyable, so no copy of the keys escapes the wipe.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    unsigned char* data() { return bytes.data(); }
    Bytes bytes;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// 04 || x || y from the key text, or nothing when it is not 128 hexadecimal digits.
std::optional<Bytes> PointFromKeyText(const char* keyText) {
    const size_t digits = 4 * kCoordinateSize;
    if (std::strlen(keyText) != digits)
        return std::nullopt;
    // 65 bytes: the 04 prefix of an uncompressed point, then x and y.
    Bytes point(1 + digits / 2);
    point[0] = 0x04;
    for (size_t i = 0; i < digits / 2; ++i) {
        const int hi = HexValue(keyText[2 * i]);
        const int lo = HexValue(keyText[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // Two digits per byte, high digit first: "3f" gives 3 * 16 + 15 = 63.
        point[1 + i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return point;
}

// The SM2 public key at the point, checked to lie on the curve.
Pkey PublicKey(const Bytes& point) {
    ParamBld bld(OSSL_PARAM_BLD_new());
    if (!bld || !OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, "SM2", 0) ||
        !OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                          point.size()))
        return nullptr;
    Params params(OSSL_PARAM_BLD_to_param(bld.get()));
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr));
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0)
        return nullptr;
    EVP_PKEY* raw = nullptr;
    // Builds a public-only SM2 key from the group name and the encoded point.
    if (EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return nullptr;
    Pkey key(raw);
    PkeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    // The public check refuses a point that is not on the curve.
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        return nullptr;
    return key;
}

std::optional<Bytes> Sm2Encrypt(EVP_PKEY* key, const unsigned char* in, size_t inLength) {
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0)
        return std::nullopt;
    size_t outLength = 0;
    // The first call only asks for the output size; the second encrypts.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLength, in, inLength) <= 0)
        return std::nullopt;
    Bytes out(outLength);
    if (EVP_PKEY_encrypt(ctx.get(), out.data(), &outLength, in, inLength) <= 0)
        return std::nullopt;
    // The real ciphertext can be shorter than the size first reported.
    out.resize(outLength);
    return out;
}

// Appends the SM4-CBC encryption of the data to out.
bool Sm4Encrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* data,
                int length, Bytes& out) {
    Cipher cipher(EVP_CIPHER_fetch(nullptr, "SM4-CBC", nullptr));
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!cipher || !ctx || EVP_EncryptInit_ex2(ctx.get(), cipher.get(), key, iv, nullptr) != 1)
        return false;
    const size_t start = out.size();
    // One extra block covers the PKCS#7 padding that Final may add.
    out.resize(start + static_cast<size_t>(length) + kBlockSize);
    int written = 0;
    // Update is skipped for empty data, where data may be null; Final then writes one block of
    // padding alone.
    if (length > 0 && EVP_EncryptUpdate(ctx.get(), out.data() + start, &written, data, length) != 1)
        return false;
    int last = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + start + written, &last) != 1)
        return false;
    // For 20 bytes of data, Update writes 16 and Final 16, so 32 bytes are appended.
    out.resize(start + static_cast<size_t>(written) + static_cast<size_t>(last));
    return true;
}

// Appends HMAC-SM3 of everything in out, under the key.
bool AppendTag(const unsigned char* key, Bytes& out) {
    Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac)
        return false;
    MacCtx ctx(EVP_MAC_CTX_new(mac.get()));
    // A writable array because the parameter constructor takes a non-const char pointer.
    char digest[] = "SM3";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    // The MAC covers all of out so far: magic, length, sealed keys, IV and ciphertext.
    if (!ctx || EVP_MAC_init(ctx.get(), key, kMacKeySize, params) != 1 ||
        EVP_MAC_update(ctx.get(), out.data(), out.size()) != 1)
        return false;
    unsigned char tag[kTagSize];
    size_t tagLength = 0;
    // Anything but a 32-byte tag fails the seal.
    if (EVP_MAC_final(ctx.get(), tag, &tagLength, sizeof tag) != 1 || tagLength != kTagSize)
        return false;
    out.insert(out.end(), tag, tag + kTagSize);
    return true;
}

std::optional<Bytes> Seal(const char* keyText, const unsigned char* data, int length) {
    const std::optional<Bytes> point = PointFromKeyText(keyText);
    if (!point)
        return std::nullopt;
    Pkey key = PublicKey(*point);
    if (!key)
        return std::nullopt;

    // 48 bytes: SM4 key first, MAC key after it.
    SecretBytes keys(kSm4KeySize + kMacKeySize);
    unsigned char iv[kIvSize];
    if (RAND_bytes(keys.data(), kSm4KeySize + kMacKeySize) != 1 || RAND_bytes(iv, kIvSize) != 1)
        return std::nullopt;
    const std::optional<Bytes> sealedKeys =
        Sm2Encrypt(key.get(), keys.data(), kSm4KeySize + kMacKeySize);
    // The two-byte length field limits the SM2 part to 65535 bytes.
    if (!sealedKeys || sealedKeys->empty() || sealedKeys->size() > 0xFFFF)
        return std::nullopt;

    Bytes out;
    // Upper bound including padding, so the appends that follow do not reallocate.
    out.reserve(sizeof kMagic + 2 + sealedKeys->size() + kIvSize + static_cast<size_t>(length) +
                kBlockSize + kTagSize);
    out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
    // Length big-endian: 300 bytes are written as 01 2C.
    out.push_back(static_cast<unsigned char>(sealedKeys->size() >> 8));
    out.push_back(static_cast<unsigned char>(sealedKeys->size() & 0xFF));
    out.insert(out.end(), sealedKeys->begin(), sealedKeys->end());
    out.insert(out.end(), iv, iv + kIvSize);
    // The tag is appended last since it covers the ciphertext; the MAC key starts 16 bytes into
    // the key block.
    if (!Sm4Encrypt(keys.data(), iv, data, length, out) ||
        !AppendTag(keys.data() + kSm4KeySize, out))
        return std::nullopt;
    return out;
}

} // namespace

extern "C" int EncryptWithSM(const char* keyText, const char* data, int dataLength, char** output) {
    // Refused: missing key text or output pointer, a negative length, or data missing for a
    // non-empty length.
    if (!keyText || !output || dataLength < 0 || (dataLength > 0 && !data))
        return 0;
    // Room for the header, the sealed keys, the padding and the tag within an int.
    if (dataLength > INT_MAX - 4096)
        return 0;
    // Exceptions such as a failed allocation become 0 instead of crossing the C boundary.
    try {
        std::optional<Bytes> sealed =
            Seal(keyText, reinterpret_cast<const unsigned char*>(data), dataLength);
        if (!sealed)
            return 0;
        std::lock_guard<std::mutex> lock(g_outputsLock);
        g_outputs.push_back(std::move(*sealed));
        // *output points into this stored copy and is set only on success.
        Bytes& kept = g_outputs.back();
        *output = reinterpret_cast<char*>(kept.data());
        return static_cast<int>(kept.size());
    } catch (...) {
        return 0;
    }
}
