#pragma once
// The outside encryption module: loaded from the program directory for one call, then unloaded.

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
        EntryMissing,  // the module has no entry point of that name
        Failed,        // the module refused or failed to encrypt
    };
    Status status = Failed;
    QByteArray output; // the module's output, copied before the module is unloaded
    QString detail;    // why the module could not be used (no data of the caller's in it)
    bool ok() const { return status == Ok; }
};

class EncryptionModule {
public:
    // The module in the program directory.
    EncryptionModule();
    // The module at the given path.
    explicit EncryptionModule(QString path);

    QString Path() const { return path_; }

    // Loads the module, hands it the key text and the data, copies what it gives back and
    // unloads it again.
    EncryptionResult Encrypt(const QByteArray& keyText, const QByteArray& data) const;

private:
    QString path_;
};

} // namespace vlt
