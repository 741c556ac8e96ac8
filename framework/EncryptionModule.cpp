#include "framework/EncryptionModule.h"

#include "framework/FileUtil.h"
#include "framework/ProgramDirectory.h"

#include "EncryptionModuleDigest.h" // made by the build from the module it built

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QFile>
#include <climits>
#include <dlfcn.h>
#include <mutex>

namespace vlt {

namespace {

using EncryptFn = int (*)(const char* keyText, const char* data, int dataLength, char** output);

// Holds the module loaded for the length of one call.
class LoadedModule {
public:
    explicit LoadedModule(const QString& path) {
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            error_ = LastError();
    }
    ~LoadedModule() {
        if (handle_)
            dlclose(handle_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    QString Error() const { return error_; }

    EncryptFn Entry(const char* name) {
        dlerror();
        void* symbol = dlsym(handle_, name);
        if (!symbol)
            error_ = LastError();
        return reinterpret_cast<EncryptFn>(symbol);
    }

private:
    static QString LastError() {
        const char* text = dlerror();
        return text ? QString::fromLocal8Bit(text) : QString();
    }

    void* handle_ = nullptr;
    QString error_;
};

// Far more than the module needs; a larger file is no module of ours.
constexpr qint64 kMaxModuleBytes = qint64(64) * 1024 * 1024;

std::mutex trustedMutex;
QByteArrayList& TestDigests() {
    static QByteArrayList digests;
    return digests;
}

bool Trusted(const QByteArray& digest) {
    if (digest == BuiltModuleDigest())
        return true;
    std::lock_guard lock(trustedMutex);
    return TestDigests().contains(digest);
}

} // namespace

QByteArray BuiltModuleDigest() {
    return QByteArray(VLT_ENCRYPTION_MODULE_SHA256);
}

void TrustModuleDigestForTests(const QByteArray& sha256Hex) {
    std::lock_guard lock(trustedMutex);
    if (!TestDigests().contains(sha256Hex.toLower()))
        TestDigests().append(sha256Hex.toLower());
}

EncryptionModule::EncryptionModule()
    : path_(ProgramFile(QString::fromLatin1(kEncryptionModuleFile))) {}

EncryptionModule::EncryptionModule(QString path) : path_(std::move(path)) {}

EncryptionResult EncryptionModule::Encrypt(const QByteArray& keyText,
                                           const QByteArray& data) const {
    EncryptionResult result;
    if (data.size() > INT_MAX) {
        result.status = EncryptionResult::Failed;
        result.detail = QStringLiteral("data too large");
        return result;
    }
    // The program directory is the clerk's data folder: whatever lies there under the module's
    // name is checked before a byte of it runs, and what is loaded is the very file checked.
    const ProtectedFile file(path_, kMaxModuleBytes);
    if (file.status() == ProtectedFile::Status::Missing) {
        result.status = EncryptionResult::ModuleMissing;
        result.detail = file.Problem();
        return result;
    }
    if (!file.Ok()) {
        result.status = EncryptionResult::Refused;
        result.detail = file.Problem();
        return result;
    }
    const QByteArray digest =
        QCryptographicHash::hash(file.Data(), QCryptographicHash::Sha256).toHex();
    if (!Trusted(digest)) {
        result.status = EncryptionResult::Refused;
        result.detail = QStringLiteral("它与本程序安装时所带的加密模块不一致");
        return result;
    }
    LoadedModule module(file.CheckedFilePath());
    if (!module.Loaded()) {
        result.status = EncryptionResult::ModuleMissing;
        result.detail = module.Error();
        return result;
    }
    EncryptFn encrypt = module.Entry(kEncryptionEntryPoint);
    if (!encrypt) {
        result.status = EncryptionResult::EntryMissing;
        result.detail = module.Error();
        return result;
    }
    // keyText is zero-terminated by QByteArray; the data goes without a terminating zero.
    char* output = nullptr;
    const int length =
        encrypt(keyText.constData(), data.constData(), static_cast<int>(data.size()), &output);
    if (length < 1 || !output) {
        result.status = EncryptionResult::Failed;
        result.detail = QStringLiteral("the module returned %1").arg(length);
        return result;
    }
    // The output belongs to the module and is gone once it is unloaded: copy it first.
    result.output = QByteArray(output, length);
    result.status = EncryptionResult::Ok;
    return result;
}

} // namespace vlt
