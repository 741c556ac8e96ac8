#pragma once
// The outside encryption module: seals a text as a digital envelope under an SM2 public key.
//
// The program loads this module from its own directory for one export, calls EncryptWithSM
// once and unloads it again.
//
// Key text: 128 hexadecimal digits (either case, nothing before or after them), the x and the
// y coordinate of the recipient's SM2 public key, 32 bytes each, big-endian: the uncompressed
// point without its leading 04 byte. A point that is not on the SM2 curve is refused.
//
// Sealing: fresh random keys are drawn for every call: a 16-byte SM4 key, a 32-byte MAC key
// and a 16-byte initialisation vector. SM4 in CBC mode with PKCS#7 padding encrypts the data;
// HMAC-SM3 under the MAC key authenticates everything written before the tag; SM2 public-key
// encryption seals the key block (SM4 key followed by MAC key, 48 bytes) under the key text.
//
// Output, all lengths big-endian:
//
//   offset      length  content
//   0           4       magic "SME1" (53 4D 45 31)
//   4           2       K: length of the SM2 part
//   6           K       SM2 ciphertext of the 48-byte key block, in the DER form OpenSSL
//                       produces (GM/T 0009: SEQUENCE { INTEGER x1, INTEGER y1,
//                       OCTET STRING C3 (SM3 hash, 32 bytes), OCTET STRING C2 (48 bytes) }),
//                       so that `openssl pkeyutl -decrypt -inkey <SM2 private key>` opens it
//   6+K         16      IV of the SM4-CBC encryption
//   22+K        N       SM4-CBC ciphertext of the data, PKCS#7 padded: N = 16 * (L / 16 + 1)
//                       for L bytes of data (an empty text gives one block of padding)
//   22+K+N      32      HMAC-SM3 tag, under the MAC key, over bytes 0 to 22+K+N-1
//
// To open an envelope: decrypt the SM2 part with the private key, check the tag with the MAC
// key (in constant time) before anything else, then decrypt the SM4 part with the SM4 key.

#ifdef __cplusplus
extern "C" {
#endif

// Seals dataLength bytes at data under the public key in keyText (zero-terminated).
// On success gives the number of bytes of the envelope (at least 1) and points *output at
// them. The envelope stays readable, unchanged, until the module is unloaded; the caller
// neither changes nor releases it. A result below 1 means failure (bad key text, a negative
// length, a missing argument, or an error of the cryptographic library); *output is then left
// as it was.
__attribute__((visibility("default"))) int EncryptWithSM(const char* keyText, const char* data,
                                                         int dataLength, char** output);

#ifdef __cplusplus
}
#endif
