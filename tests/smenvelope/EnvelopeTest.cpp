// The encryption module and its loader: envelopes that open with the private key, the layout
// checked by the openssl command line, bad key texts, the entry point's contract.

#include "framework/EncryptionModule.h"
#include "shell/Settings.h"
#include "smenvelope/EnvelopeOpener.h"
#include "support/EncryptionModules.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::test;

namespace {

// The test key text; every seal uses it unless a case passes another.
const QByteArray kKey = TestKeyText();

// Seals through the real module at its test path, not through the program directory.
EncryptionResult SealWithRealModule(const QByteArray& data, const QByteArray& key = kKey) {
    return EncryptionModule(TestModulePath(TestModule::Real)).Encrypt(key, data);
}

// n bytes from Qt's global generator, each from 0 to 255.
QByteArray RandomBytes(int n) {
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// Runs the openssl command line; fails the test when it does not succeed.
QByteArray Openssl(const QStringList& args) {
    // Failures are recorded, not fatal, so the output is returned anyway and later checks fail on
    // it. The wait allows 30 seconds.
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

} // namespace

// Each length of data must round-trip, and the sizes must match the layout.
TEST(Envelope, OpensWithThePrivateKeyForEveryLengthOfData) {
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("x")},
        {"one short of a block", QByteArray(15, 'a')},
        {"exactly a block", QByteArray(16, 'b')},
        {"one over a block", QByteArray(17, 'c')},
        {"zero bytes inside", QByteArray("1|\0\0|2|\r\n", 9)},
        {"large", RandomBytes(300000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EncryptionResult r = SealWithRealModule(c.data);
        ASSERT_TRUE(r.ok()) << r.detail.toStdString();
        QString why;
        const auto opened = OpenEnvelope(r.output, PrivateKeyFixture(), &why);
        ASSERT_TRUE(opened) << why.toStdString();
        EXPECT_EQ(opened->plain, c.data);
        // PKCS#7 always adds 1 to 16 bytes: 0 bytes give 16, 15 give 16, 16 give 32 and 17 give
        // 32.
        const qsizetype padded = 16 * (c.data.size() / 16 + 1);
        EXPECT_EQ(opened->ciphertext.size(), padded);
        // A 6-byte header, the SM2 part, a 16-byte IV, the ciphertext and a 32-byte tag.
        EXPECT_EQ(r.output.size(), 6 + opened->sm2Part.size() + 16 + padded + 32);
    }
}

// Two seals of the same data must differ in every random part and still open to the same text.
TEST(Envelope, EveryEnvelopeHasFreshKeys) {
    const QByteArray data("1|8001|01|A1234567|62100|name|1000.00|pay||\r\nab12CD");
    const EncryptionResult a = SealWithRealModule(data);
    const EncryptionResult b = SealWithRealModule(data);
    ASSERT_TRUE(a.ok() && b.ok());
    const auto oa = OpenEnvelope(a.output);
    const auto ob = OpenEnvelope(b.output);
    ASSERT_TRUE(oa && ob);
    EXPECT_NE(oa->sm4Key, ob->sm4Key);
    EXPECT_NE(oa->macKey, ob->macKey);
    EXPECT_NE(oa->iv, ob->iv);
    EXPECT_NE(oa->ciphertext, ob->ciphertext);
    EXPECT_EQ(oa->plain, ob->plain);
}

TEST(Envelope, TheTagCoversEveryPart) {
    const QByteArray data(100, 'p');
    const EncryptionResult r = SealWithRealModule(data);
    ASSERT_TRUE(r.ok());
    const auto parts = SplitEnvelope(r.output);
    ASSERT_TRUE(parts);
    // k is the SM2 part's length, so the offsets below land inside each part; size - 33 is the
    // last ciphertext byte, just ahead of the 32-byte tag.
    const qsizetype k = parts->sm2Part.size();
    const struct {
        const char* what;
        qsizetype offset;
    } places[] = {
        {"magic", 0},
        {"SM2 part", 6 + k / 2},
        {"IV", 6 + k},
        {"first cipher block", 6 + k + 16},
        {"last cipher block", r.output.size() - 33},
        {"tag", r.output.size() - 1},
    };
    // The unchanged envelope opens, so each failure below comes from the one flipped bit.
    ASSERT_TRUE(OpenEnvelope(r.output));
    // Flipping the lowest bit of one byte in any part must make opening fail, whichever step
    // refuses it first.
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        QByteArray changed = r.output;
        changed[p.offset] = char(changed[p.offset] ^ 0x01);
        EXPECT_FALSE(OpenEnvelope(changed));
    }
}

TEST(Envelope, TheOpensslCommandLineOpensEveryPart) {
    TempProgramDir dir;
    const QByteArray data = QByteArray("1|8001|01|A1234567|62100|") + RandomBytes(40) + "ab12CD";
    const EncryptionResult r = SealWithRealModule(data);
    ASSERT_TRUE(r.ok());
    const auto parts = SplitEnvelope(r.output);
    ASSERT_TRUE(parts);
    // Three inputs for the command line: the SM2 part alone, everything before the tag, and the
    // ciphertext.
    dir.Write("sm2.der", parts->sm2Part);
    dir.Write("body.bin", r.output.left(r.output.size() - 32));
    dir.Write("cipher.bin", parts->ciphertext);

    // The SM2 part is standard: the command line's SM2 decryption gives the 48-byte key block.
    Openssl({"pkeyutl", "-decrypt", "-inkey", PrivateKeyFixture(), "-in", dir.File("sm2.der"),
             "-out", dir.File("keys.bin")});
    const QByteArray keys = dir.Read("keys.bin");
    ASSERT_EQ(keys.size(), 48);
    const QByteArray sm4Key = keys.left(16), macKey = keys.mid(16);

    // The tag is HMAC-SM3 over everything before it.
    const QByteArray mac = Openssl({"mac", "-digest", "SM3", "-macopt",
                                    "hexkey:" + QString::fromLatin1(macKey.toHex()), "-in",
                                    dir.File("body.bin"), "HMAC"});
    // openssl prints the MAC in hex, possibly upper-case and with a line end, hence the trimming
    // and lowering.
    EXPECT_EQ(mac.trimmed().toLower(), parts->tag.toHex());

    // The data is SM4-CBC with PKCS#7 padding.
    Openssl({"enc", "-d", "-sm4-cbc", "-K", QString::fromLatin1(sm4Key.toHex()), "-iv",
             QString::fromLatin1(parts->iv.toHex()), "-in", dir.File("cipher.bin"), "-out",
             dir.File("plain.bin")});
    EXPECT_EQ(dir.Read("plain.bin"), data);
}

TEST(Envelope, ABadKeyTextIsRefused) {
    QByteArray offCurve = kKey;
    // The last digit becomes '1' if it was '0' and '0' otherwise, so it always differs from the
    // original while the length stays at 128.
    offCurve[127] = offCurve[127] == '0' ? '1' : '0';
    // The "04" case is the prefix plus 126 digits, so its length is still 128 and only its content
    // can refuse it.
    const struct {
        const char* what;
        QByteArray key;
    } cases[] = {
        {"empty", QByteArray()},
        {"127 digits", kKey.left(127)},
        {"129 digits", kKey + "0"},
        {"with the 04 prefix", "04" + kKey.left(126)},
        {"a letter beyond F", kKey.left(127) + "G"},
        {"a trailing blank", kKey.left(127) + " "},
        {"a point off the curve", offCurve},
        {"all zeros", QByteArray(128, '0')},
    };
    // Each bad key must fail the seal and give no output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EncryptionResult r = SealWithRealModule("data", c.key);
        EXPECT_EQ(r.status, EncryptionResult::Failed);
        EXPECT_TRUE(r.output.isEmpty());
    }
    // Lower-case digits name the same key.
    const EncryptionResult lower = SealWithRealModule("data", kKey.toLower());
    ASSERT_TRUE(lower.ok());
    ASSERT_TRUE(OpenEnvelope(lower.output));
}

TEST(Envelope, EntryPointKeepsEveryOutputUntilUnloadedAndLeavesItOnFailure) {
    void* handle = dlopen(QFile::encodeName(TestModulePath(TestModule::Real)).constData(),
                          RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << dlerror();
    using Fn = int (*)(const char*, const char*, int, char**);
    auto encrypt = reinterpret_cast<Fn>(dlsym(handle, "EncryptWithSM"));
    ASSERT_TRUE(encrypt);

    char* first = nullptr;
    const int firstLength = encrypt(kKey.constData(), "first", 5, &first);
    ASSERT_GT(firstLength, 0);
    // The first output is copied before the second call so that it can be compared afterwards.
    const QByteArray firstCopy(first, firstLength);
    char* second = nullptr;
    ASSERT_GT(encrypt(kKey.constData(), "second", 6, &second), 0);
    // A second call must neither free nor overwrite the first output: the module keeps each output
    // until it is unloaded.
    EXPECT_EQ(QByteArray(first, firstLength), firstCopy); // the first is still readable
    EXPECT_EQ(OpenEnvelope(firstCopy)->plain, QByteArray("first"));

    // An address no call would write to, used to show that failing calls leave *out alone.
    char* untouched = reinterpret_cast<char*>(&handle);
    char* out = untouched;
    // The failing calls are a negative length, a null key, null data and a two-digit key; each
    // must return less than 1.
    EXPECT_LT(encrypt(kKey.constData(), "x", -1, &out), 1);
    EXPECT_LT(encrypt(nullptr, "x", 1, &out), 1);
    EXPECT_LT(encrypt(kKey.constData(), nullptr, 1, &out), 1);
    EXPECT_LT(encrypt("12", "x", 1, &out), 1);
    EXPECT_EQ(out, untouched);
    // A null output pointer must make the call fail too, without writing through it.
    EXPECT_LT(encrypt(kKey.constData(), "x", 1, nullptr), 1);
    dlclose(handle);
}

// Each way a module can fail to load or run has its own status and gives no output.
TEST(EncryptionModule, ReportsWhyAModuleCannotBeUsed) {
    TempProgramDir dir;
    // Text under a module name: the file is found but cannot be loaded.
    dir.Write("notamodule.so", "this is text, not a module");
    const struct {
        const char* what;
        QString path;
        EncryptionResult::Status status;
    } cases[] = {
        {"missing", dir.File("absent.so"), EncryptionResult::ModuleMissing},
        {"not a module", dir.File("notamodule.so"), EncryptionResult::Refused},
        {"no entry point", TestModulePath(TestModule::NoEntry), EncryptionResult::EntryMissing},
        {"result 0", TestModulePath(TestModule::Zero), EncryptionResult::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EncryptionResult r = EncryptionModule(c.path).Encrypt(kKey, "data");
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.output.isEmpty());
    }
}

TEST(EncryptionModule, LoadsFromTheProgramDirectoryAndUnloadsAfterTheCall) {
    TempProgramDir dir;
    // Before anything is installed, the module is looked for in the program directory and not
    // found.
    EXPECT_EQ(EncryptionModule().Encrypt(kKey, "x").status, EncryptionResult::ModuleMissing);

    InstallModule(dir, TestModule::Echo);
    const QByteArray path = QFile::encodeName(dir.File(QString::fromLatin1(kEncryptionModuleFile)));
    // A zero inside the data shows that it is handed over by length, not as a C string.
    const QByteArray data("1|2|\r\n\0code", 11); // handed over with its exact length
    const EncryptionResult r = EncryptionModule().Encrypt(kKey, data);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    // The Echo module returns its input, and the output is a copy since the module is gone.
    EXPECT_EQ(r.output, data); // copied: still readable though the module is gone
    // RTLD_NOLOAD only finds a library that is already loaded, so null shows the module was
    // unloaded after the call.
    EXPECT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(EncryptionModule, OnlyTheModuleBuiltWithTheProgramAndProtectedIsLoaded) {
    TempProgramDir dir;
    const QString module = QString::fromLatin1(kEncryptionModuleFile);
    const QString path = dir.File(module);
    const QString changed = QStringLiteral("它与本程序安装时所带的加密模块不一致");
    // Flips the lowest bit of one byte of the installed module and writes the file back in place.
    const auto changeByte = [&](qsizetype at) {
        QByteArray bytes = dir.Read(module);
        ASSERT_GT(bytes.size(), at);
        bytes[at] = char(bytes[at] ^ 0x01);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // Mode 0755, as the module is installed.
    const QFile::Permissions installed = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther;
    // Any content change, group or other write permission, a symbolic link even to the real
    // module, and a folder each get their own refusal text.
    const struct {
        const char* what;
        std::function<void()> tamper;
        QString detail;
    } cases[] = {
        {"a byte changed in the middle", [&] { changeByte(dir.Read(module).size() / 2); }, changed},
        {"a byte changed in the header", [&] { changeByte(20); }, changed},
        {"a byte appended",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("x");
         },
         changed},
        {"writable by the group",
         [&] { QFile::setPermissions(path, installed | QFile::WriteGroup); },
         QStringLiteral("除所有者以外的用户也可以修改它")},
        {"writable by others", [&] { QFile::setPermissions(path, installed | QFile::WriteOther); },
         QStringLiteral("除所有者以外的用户也可以修改它")},
        {"a link to the real module",
         [&] {
             QFile::remove(path);
             ASSERT_TRUE(QFile::link(TestModulePath(TestModule::Real), path));
         },
         QStringLiteral("它是指向别处的链接，不是文件本身")},
        {"a folder",
         [&] {
             QFile::remove(path);
             ASSERT_TRUE(QDir(dir.Path()).mkdir(module));
         },
         QStringLiteral("它不是普通文件")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder left by the previous case needs removeRecursively and a file or link needs
        // remove; then a fresh module is installed before the tampering.
        QDir(path).removeRecursively();
        QFile::remove(path);
        InstallModule(dir, TestModule::Real);
        c.tamper();
        const EncryptionResult r = EncryptionModule().Encrypt(kKey, "abc");
        EXPECT_EQ(r.status, EncryptionResult::Refused);
        EXPECT_EQ(r.detail, c.detail);
        EXPECT_TRUE(r.output.isEmpty());
        // Nothing of it was loaded.
        EXPECT_EQ(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}

TEST(EncryptionModule, TheBuiltModuleCarriesTheNameTheProgramLoads) {
    // The build puts the module beside the program under the name the loader asks for, and
    // it seals envelopes to the installed key that its private half opens.
    TempProgramDir dir;
    InstallModule(dir, TestModule::Real);
    InstallEnvelopeKey(dir);
    // The installed key text; the module must seal to it, and the fixture's private key must open
    // the result.
    const std::optional<QByteArray> key = settings::EnvelopeKeyText();
    ASSERT_TRUE(key);
    const EncryptionResult r = EncryptionModule().Encrypt(*key, "abc");
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    ASSERT_TRUE(OpenEnvelope(r.output));
    EXPECT_EQ(OpenEnvelope(r.output)->plain, QByteArray("abc"));
    const QByteArray path = QFile::encodeName(dir.File(QString::fromLatin1(kEncryptionModuleFile)));
    // The module stays loaded only for the call.
    EXPECT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}
