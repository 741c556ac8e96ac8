#pragma once
// Opens an envelope of the encryption module with the SM2 private key of the test fixtures.

#include <QByteArray>
#include <QString>
#include <optional>

namespace vlt::test {

// The fixture that holds the private key matching the default key text.
QString PrivateKeyFixture();

struct OpenedEnvelope {
    QByteArray sm2Part;    // the SM2 ciphertext of the key block, as it stands in the envelope
    QByteArray sm4Key;     // 16 bytes
    QByteArray macKey;     // 32 bytes
    QByteArray iv;         // 16 bytes
    QByteArray ciphertext; // the SM4-CBC part
    QByteArray tag;        // 32 bytes
    QByteArray plain;      // the data that was sealed
};

// Splits the envelope, decrypts the key block with the private key (PEM file), checks the tag
// and decrypts the data. Nothing when any step fails; *why (when given) says which.
std::optional<OpenedEnvelope> OpenEnvelope(const QByteArray& envelope,
                                           const QString& privateKeyPem = PrivateKeyFixture(),
                                           QString* why = nullptr);

// Only the layout: every part in its place, the lengths consistent. Nothing when they are not.
std::optional<OpenedEnvelope> SplitEnvelope(const QByteArray& envelope, QString* why = nullptr);

} // namespace vlt::test
