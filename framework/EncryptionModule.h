#pragma once
// The outside encryption module: checked, loaded from the program directory for one call, then
// unloaded.

#include <QByteArray>
#include <QString>

namespace vlt {

// The module's file in the program directory, as this platform names a loadable module.
inline constexpr char kEncryptionModuleFile[] = "libSMEncryptEnvelope.so";
// The entry point looked up in the module.
inline constexpr char kEncryptionEntryPoint[] = "EncryptWithSM";

struct EncryptionResult {
    enum Status {
        Ok,
        ModuleMissing, // the module cannot be loaded
        Refused,       // the module is not the one built with the program, or not protected
        EntryMissing,  // the module has no entry point of that name
        Failed,        // the module refused or failed to encrypt
    };
    Status status = Failed;
    QByteArray output; // the module's output, copied before the module is unloaded
    // Why the module could not be used (no data of the caller's in it); for Refused in words
    // for the clerk.
    QString detail;
    bool ok() const { return status == Ok; }
};

// The SHA-256 (lower-case hex) of the module, recorded when the program was built: the only
// module the program loads.
QByteArray BuiltModuleDigest();
// Tests load stand-in modules of their own and name their digests here; the program never
// calls it.
void TrustModuleDigestForTests(const QByteArray& sha256Hex);

class EncryptionModule {
public:
    // The module in the program directory.
    EncryptionModule();
    // The module at the given path.
    explicit EncryptionModule(QString path);

    QString Path() const { return path_; }

    // Checks the module (a regular file, not a link, writable by its owner only, with the
    // digest recorded at build time), loads exactly the file it checked, hands it the key text
    // and the data, copies what it gives back and unloads it again.
    EncryptionResult Encrypt(const QByteArray& keyText, const QByteArray& data) const;

private:
    QString path_;
};

} // namespace vlt
