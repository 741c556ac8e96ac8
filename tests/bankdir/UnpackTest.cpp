/*
 * Tests for UnpackAndImportBankFiles, RemoveStaleStagingFolders, UpdateStagingFolder and
 * ExtractZip, run in a program directory made inside a temporary outer folder. SetUp fills the
 * bank tables and the seven bank files with lines tagged "old" and records listings of both
 * folders. Each test then writes etransfer.zip with the ZipMaker helpers, unpacks it and checks
 * one of two outcomes. ExpectUnchanged requires the old tables and files. ExpectUpdated requires
 * every table and file to carry the new tag. Both also require that nothing else appeared inside
 * the program folder or beside it.
 */
#include "bankdir/BankUpdate.h"
#include "bankdir/BankUpdateSeams.h"
#include "bankdir/VeltraneDoc.h"

#include "bankdir/BankDirTestUtil.h"
#include "bankdir/ZipMaker.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <zlib.h>

namespace vlt {
namespace {

using test::ZipEntry;

// A program directory one level below a folder of its own, so that nothing written outside
// it goes unseen.
class UnpackTest : public ::testing::Test {
protected:
    // The program directory is set before the database opens and the old files are written, and
    // the listings are taken last, so the baseline holds everything SetUp made.
    void SetUp() override {
        ASSERT_TRUE(QDir(outer_.path()).mkdir(QStringLiteral("prog")));
        SetProgramDirectory(outer_.path() + QStringLiteral("/prog"));
        ASSERT_TRUE(doc.OpenBankDatabase().Ok());
        test::WriteTaggedBankFiles(Prog(), QStringLiteral("old"));
        QString error;
        ASSERT_TRUE(doc.ReplaceBankTables(test::BankFilesIn(Prog()), &error))
            << error.toStdString();
        outerBefore_ = Listing(Outer());
        progBefore_ = Listing(Prog());
    }
    // Clears the program directory so that nothing after this test uses the folder that outer_
    // removes when it is destroyed.
    void TearDown() override { SetProgramDirectory(QString()); }

    QString Outer() const { return outer_.path() + QLatin1Char('/'); }
    // The paths built below append names directly to this, so they rely on ProgramDirectory()
    // ending with a separator.
    QString Prog() const { return ProgramDirectory(); }
    QString Archive() const { return Prog() + QStringLiteral("etransfer.zip"); }
    QString Db() const { return Prog() + QStringLiteral("VLT.WDB"); }

    // Hidden and system entries are included so that a dot-named leftover also shows up. Sorting
    // by name lets two listings be compared as joined strings.
    static QStringList Listing(const QString& folder) {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The message always goes to a local first, so callers may pass null when they only want the
    // return code.
    int Unpack(QString* message = nullptr) {
        QString m;
        int r = UnpackAndImportBankFiles(doc, &m);
        if (message)
            *message = m;
        return r;
    }

    // Nothing changed: the old tables and bank files, nothing new inside or beside the folder.
    void ExpectUnchanged() {
        EXPECT_EQ(test::TaggedTablesDiffer(Db(), QStringLiteral("old")).toStdString(), "");
        for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i)
            EXPECT_EQ(Read(Prog() + CVeltraneDoc::BankFileName(i)),
                      QStringLiteral("old|%1\n").arg(i).toUtf8());
        ExpectNothingElse();
    }
    // etransfer.zip is allowed because the test itself wrote it. The outer folder must match its
    // listing exactly, which catches any write that escaped the program folder.
    void ExpectNothingElse() {
        QStringList expected = progBefore_ + QStringList{"etransfer.zip"};
        expected.sort();
        EXPECT_EQ(Listing(Prog()).join(' ').toStdString(), expected.join(' ').toStdString());
        EXPECT_EQ(Listing(Outer()).join(' ').toStdString(), outerBefore_.join(' ').toStdString());
    }
    // With tag "new", file 3 must read "new|3\n" and the tables must hold the same tagged rows.
    void ExpectUpdated(const QString& tag) {
        EXPECT_EQ(test::TaggedTablesDiffer(Db(), tag).toStdString(), "");
        for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i)
            EXPECT_EQ(Read(Prog() + CVeltraneDoc::BankFileName(i)),
                      (tag + QStringLiteral("|%1\n").arg(i)).toUtf8());
        ExpectNothingElse();
    }

    QTemporaryDir outer_;
    test::ScriptedPrompter prompter;
    CVeltraneDoc doc;
    QStringList outerBefore_;
    QStringList progBefore_;
};

// Only the seven names at the archive root count. A readme, copies inside "sub/" (with either
// slash), a 300-character name and an upper-case duplicate are all passed over. ExpectNothingElse
// shows that none of them was written out, and the tables keep "new" rather than "upper".
TEST_F(UnpackTest, TheSevenRootFilesReplaceTheDirectoryAndEverythingElseIsPassedOver) {
    std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
    entries.insert(entries.begin(), {"readme.txt", "not a bank file"});
    entries.push_back({"sub/", ""});
    entries.push_back({"sub/banknamenumber.txt", "sub|0\n"});
    entries.push_back({"sub\\apsbank.txt", "sub|3\n"});
    entries.push_back({QByteArray(300, 'n'), "long|0\n"});
    entries.push_back({"BANKNAMENUMBER.TXT", "upper|0\n"});
    ASSERT_TRUE(test::WriteZip(Archive(), entries));
    QString message;
    EXPECT_EQ(Unpack(&message), 0) << message.toStdString();
    ExpectUpdated(QStringLiteral("new"));
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(UnpackTest, OnlyStaleStagingFoldersAreRemovedNeverAnythingElse) {
    QDir prog(Prog());
    // Left by a killed update, whatever they hold by now.
    const QStringList stale = test::StagingFoldersOfAKilledUpdate(3);
    // The helper already makes each folder with its mark, so mkpath only adds "sub" and the empty
    // file inside it.
    ASSERT_EQ(stale.size(), 3);
    for (const QString& name : stale) {
        ASSERT_TRUE(prog.mkpath(QStringLiteral("%1/sub").arg(name)));
        QFile f(Prog() + name + QStringLiteral("/sub/apsbank.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The mark an update leaves in its folder.
    const QStringList marks = QDir(Prog() + stale[0]).entryList(QDir::Files | QDir::Hidden);
    // Exactly one hidden file stands at the top of a folder an update made.
    EXPECT_EQ(marks.size(), 1);
    // Everything else stays: other names, folders of the staging name that no update made (the
    // clerk's, or one with a link for its mark), a file, a link and what it points at.
    const QStringList keptFolders = {
        "etransfer-abcde",  "etransfer-abcdefg", "etransfer-ab-cde",     "Etransfer-abcdef",
        "etransfer_abcdef", "xetransfer-abcdef", "etransfer-abcdef.bak", "etransfer-",
        "etransfer-backup", "etransfer-Ab12Cd",  "etransfer-XXXXXX",     "etransfer-LnMark"};
    for (const QString& name : keptFolders)
        ASSERT_TRUE(prog.mkdir(name));
    {
        QFile f(Prog() + QStringLiteral("etransfer-backup/apsbank.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The LnMark folder gets a link to a real mark, which must not make it count as an update's
    // folder.
    for (const QString& mark : marks)
        ASSERT_TRUE(QFile::link(Prog() + stale[0] + QLatin1Char('/') + mark,
                                Prog() + QStringLiteral("etransfer-LnMark/") + mark));
    {
        // A plain file with a staging-shaped name; only folders are candidates.
        QFile f(Prog() + QStringLiteral("etransfer-Qwerty"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(Outer()).mkdir(QStringLiteral("victim")));
    {
        QFile f(Outer() + QStringLiteral("victim/keep.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A link to a folder outside the program directory. Removal must not follow it, or
    // victim/keep.txt would be lost.
    ASSERT_TRUE(QFile::link(Outer() + QStringLiteral("victim"), Prog() + "etransfer-Linked"));
    // The staging folder of an update that runs now is not stale.
    std::optional<UpdateStagingFolder> running;
    // Held in an optional so that the test can end its life at reset() and watch its folder go.
    running.emplace();
    ASSERT_TRUE(running->IsValid());
    const QString runningPath = running->Path();
    const QString runningName = QFileInfo(runningPath).fileName();

    // Only the three folders made by the helper are counted and removed.
    EXPECT_EQ(RemoveStaleStagingFolders(), 3);
    QStringList expected = progBefore_ + keptFolders +
                           QStringList{"etransfer-Qwerty", "etransfer-Linked", runningName};
    expected.sort();
    EXPECT_EQ(Listing(Prog()).join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_TRUE(QFileInfo::exists(Outer() + QStringLiteral("victim/keep.txt")));
    // keep.txt is still reachable through the link, so the link itself also stayed.
    EXPECT_TRUE(QFileInfo::exists(Prog() + QStringLiteral("etransfer-Linked/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(Prog() + QStringLiteral("etransfer-backup/apsbank.txt")));

    // Its update takes it away when it ends.
    running.reset();
    EXPECT_FALSE(QFileInfo::exists(runningPath));
    // After the running folder is gone, only kept names remain, so a second sweep removes none.
    EXPECT_EQ(RemoveStaleStagingFolders(), 0);
}

TEST_F(UnpackTest, AStagingFolderWhoseMarkCannotBeWrittenIsNotUsed) {
    ASSERT_TRUE(test::WriteZip(Archive(), test::TaggedBankFiles(QStringLiteral("new"))));
    // The mark-opening seam is swapped for one that fails with ENOSPC, and restored right after
    // the call, before any check, so that the second Unpack uses the real one.
    const auto system = detail::openStagingMark;
    detail::openStagingMark = [](const char*, int, mode_t) {
        errno = ENOSPC;
        return -1;
    };
    QString message;
    const int result = Unpack(&message);
    detail::openStagingMark = system;
    EXPECT_EQ(result, -1);
    // ExpectUnchanged below also shows that the failed staging folder was not left behind.
    EXPECT_EQ(message, QStringLiteral("无法在程序目录中解压银行信息文件。银行信息未作改动。"));
    // Nothing was unpacked, and no folder of the staging name stays.
    ExpectUnchanged();
    // Once the mark can be written the same archive updates the directory.
    EXPECT_EQ(Unpack(&message), 0) << message.toStdString();
    ExpectUpdated(QStringLiteral("new"));
}

TEST_F(UnpackTest, ANameThatLeavesTheFolderRefusesTheArchive) {
    // Parent steps, absolute and backslash-rooted names, and a drive-relative name.
    const QByteArray names[] = {
        "../x", "a/../../x", "/x", "\\x", "C:x", "..\\banknamenumber.txt", "../banknamenumber.txt"};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.constData());
        std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
        // Placed after three bank files, so the refusal must come before any of them is applied.
        entries.insert(entries.begin() + 3, {name, "outside|0\n"});
        ASSERT_TRUE(test::WriteZip(Archive(), entries));
        QString message;
        EXPECT_EQ(Unpack(&message), -1);
        EXPECT_EQ(message,
                  QStringLiteral("银行信息压缩包“etransfer.zip”中的文件名“%1”指向程序目录以外。\n"
                                 "银行信息未作改动。")
                      .arg(QString::fromUtf8(name)));
        ExpectUnchanged();
        // Checks the filesystem root as well, in case the "/x" entry was written there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/x")));
    }
}

// The seven bank files, the third of a thousand lines.
std::vector<ZipEntry> ManyLines() {
    std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
    entries[2].data.clear();
    for (int i = 0; i < 1000; ++i)
        entries[2].data += QStringLiteral("new|%1|2\n").arg(i).toUtf8();
    return entries;
}

// An archive whose third entry holds about half the bytes its headers announce.
bool WriteShortEntry(const QString& path, bool stored) {
    std::vector<ZipEntry> entries = ManyLines();
    const quint32 announced = static_cast<quint32>(entries[2].data.size());
    entries[2].data.truncate(entries[2].data.size() / 2);
    // The CRC of what is there, so that only the length tells the damage.
    const quint32 crc =
        static_cast<quint32>(crc32(0L, reinterpret_cast<const Bytef*>(entries[2].data.constData()),
                                   static_cast<uInt>(entries[2].data.size())));
    return test::WriteZip(path, entries, stored) &&
           test::ChangeAnnounced(path, entries[2].name, crc, announced);
}

TEST_F(UnpackTest, AnArchiveThatLacksABankFileOrIsDamagedChangesNothing) {
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
        QString message;
    };
    const QString unchanged = QStringLiteral("\n银行信息未作改动。");
    const QString damaged =
        QStringLiteral("银行信息压缩包“etransfer.zip”已损坏，无法解压。") + unchanged;
    // Each case writes the archive, expects -1 with its exact message, and leaves everything
    // unchanged.
    const Case cases[] = {
        {"the files sit in a sub-folder",
         [](const QString& path) {
             std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
             for (ZipEntry& e : entries)
                 e.name = "etransfer/" + e.name;
             return test::WriteZip(path, entries);
         },
         QStringLiteral("银行信息压缩包“etransfer.zip”中缺少银行信息文件“banknamenumber.txt”、"
                        "“apsprovince.txt”、“apscity.txt”、“apsbank.txt”、“apsrtgsnode.txt”、"
                        "“samecityno.txt”、“samecity.txt”。") +
             unchanged},
        {"one file is missing",
         [](const QString& path) {
             std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
             // Index 5 is samecityno.txt, the only name the message lists.
             entries.erase(entries.begin() + 5);
             return test::WriteZip(path, entries);
         },
         QStringLiteral("银行信息压缩包“etransfer.zip”中缺少银行信息文件“samecityno.txt”。") +
             unchanged},
        // minizip opens no archive without entries.
        {"an empty archive", [](const QString& path) { return test::WriteZip(path, {}); },
         QStringLiteral("无法打开银行信息压缩包“etransfer.zip”。") + unchanged},
        {"a bad line in the last file",
         [](const QString& path) {
             std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
             entries.back().data += "a|b|c|d|e|f\n";
             return test::WriteZip(path, entries);
         },
         QStringLiteral("银行信息文件“samecity.txt”第2行无法导入："
                        "SQLITE_RANGE[25]: Error binding string param") +
             unchanged},
        {"a CRC error",
         [](const QString& path) {
             std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
             entries[2].data = "new|2|CRC-CHECKED-TEXT\n";
             // Written stored (uncompressed), so the marker text appears verbatim in the archive
             // bytes and changing one byte breaks only the CRC.
             if (!test::WriteZip(path, entries, true))
                 return false;
             QFile f(path);
             if (!f.open(QIODevice::ReadWrite))
                 return false;
             QByteArray bytes = f.readAll();
             qsizetype at = bytes.indexOf("CRC-CHECKED-TEXT");
             if (at < 0)
                 return false;
             bytes[at] = 'X';
             f.seek(0);
             return f.write(bytes) == bytes.size();
         },
         QStringLiteral("银行信息压缩包“etransfer.zip”已损坏，无法解压。") + unchanged},
        // A cut or damaged entry whose data ends before the size its headers announce: minizip
        // never checks its CRC, and half a table would replace the whole.
        {"a compressed entry shorter than it announces",
         [](const QString& path) { return WriteShortEntry(path, false); }, damaged},
        {"a stored entry shorter than it announces",
         [](const QString& path) { return WriteShortEntry(path, true); }, damaged},
        {"a compressed entry with a wrong CRC",
         [](const QString& path) {
             // Keeps the announced length (nullopt) and changes only the CRC, on a compressed
             // entry.
             return test::WriteZip(path, ManyLines()) &&
                    test::ChangeAnnounced(path, "apscity.txt", 0x12345678u, std::nullopt);
         },
         damaged},
        {"not an archive",
         [](const QString& path) {
             QFile f(path);
             // Begins with the "PK" bytes of a zip signature but is not an archive, so opening
             // fails.
             return f.open(QIODevice::WriteOnly) && f.write("PK but no zip") > 0;
         },
         QStringLiteral("无法打开银行信息压缩包“etransfer.zip”。") + unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(Archive()));
        QString message;
        EXPECT_EQ(Unpack(&message), -1);
        EXPECT_EQ(message.toStdString(), c.message.toStdString());
        ExpectUnchanged();
    }
    // The unpack call reports through its message only, so the prompter shows nothing.
    EXPECT_TRUE(prompter.Shown().empty()); // the worker's path leaves the telling to the dialog
}

TEST_F(UnpackTest, ALinkStandingAtABankFileNameIsReplacedNotWrittenThrough) {
    const QString victim = Outer() + QStringLiteral("victim.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const QString target = Prog() + QStringLiteral("banknamenumber.txt");
    QFile::remove(target);
    // Replaces the bank file with a link to a file in the outer folder.
    ASSERT_TRUE(QFile::link(victim, target));
    // Retaken because victim.txt was added to the outer folder.
    outerBefore_ = Listing(Outer());

    ASSERT_TRUE(test::WriteZip(Archive(), test::TaggedBankFiles(QStringLiteral("new"))));
    EXPECT_EQ(Unpack(), 0);
    EXPECT_EQ(Read(victim), "keep me");
    // The link was replaced by a regular file, and the outside file kept its bytes.
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    ExpectUpdated(QStringLiteral("new"));
}

TEST_F(UnpackTest, ABankFileThatCannotBePutBesideTheProgramIsNamed) {
    // A folder stands where a bank file goes: the directory is updated, that file is not.
    QFile::remove(Prog() + QStringLiteral("apsbank.txt"));
    // A non-empty folder now stands at the name of bank file 3.
    ASSERT_TRUE(QDir(Prog()).mkpath(QStringLiteral("apsbank.txt/inside")));
    ASSERT_TRUE(test::WriteZip(Archive(), test::TaggedBankFiles(QStringLiteral("new"))));
    QString message;
    EXPECT_EQ(Unpack(&message), 0);
    // Only the start and end of the message are checked; the middle carries the reason for the
    // failure.
    EXPECT_TRUE(message.startsWith(QStringLiteral("银行信息已更新，但银行信息文件“apsbank.txt”（")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("）未能保存到程序所在的文件夹。")))
        << message.toStdString();
    EXPECT_EQ(test::TaggedTablesDiffer(Db(), QStringLiteral("new")).toStdString(), "");
    for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i) {
        // apsbank.txt is index 3, the file that could not be written.
        if (i != 3) {
            EXPECT_EQ(Read(Prog() + CVeltraneDoc::BankFileName(i)),
                      QStringLiteral("new|%1\n").arg(i).toUtf8());
        }
    }
    EXPECT_TRUE(QFileInfo(Prog() + QStringLiteral("apsbank.txt")).isDir());
}

TEST_F(UnpackTest, UnpackedFilesCarryTheArchiveTimeAndTheSizeIsCapped) {
    std::vector<ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
    // An even number of seconds, since zip stores times with two-second resolution.
    const QDateTime stamp(QDate(2023, 5, 6), QTime(7, 8, 10));
    entries[4].time = stamp;
    ASSERT_TRUE(test::WriteZip(Archive(), entries));
    ASSERT_EQ(Unpack(), 0);
    QFileInfo info(Prog() + QStringLiteral("apsrtgsnode.txt"));
    EXPECT_EQ(info.lastModified(), stamp);

    // Bank files that unpack to more than the cap together refuse the archive.
    entries[4].data = QByteArray(64 * 1024, '\n');
    ASSERT_TRUE(test::WriteZip(Archive(), entries));
    QTemporaryDir target;
    QString message;
    // The cap is in bytes. A 64 KiB file exceeds a 60 KiB cap but fits within 70 KiB, with the
    // other six files only a few bytes each.
    EXPECT_FALSE(ExtractZip(Archive(), target.path(), &message, 60 * 1024));
    EXPECT_EQ(message, QStringLiteral("银行信息压缩包“etransfer.zip”解压后过大。"));
    EXPECT_TRUE(ExtractZip(Archive(), target.path(), &message, 70 * 1024));

    // Seven files each well below the cap, above it only together.
    for (ZipEntry& entry : entries)
        entry.data = QByteArray(10 * 1024, '\n');
    ASSERT_TRUE(test::WriteZip(Archive(), entries));
    QTemporaryDir again;
    EXPECT_FALSE(ExtractZip(Archive(), again.path(), &message, 60 * 1024));
    EXPECT_EQ(message, QStringLiteral("银行信息压缩包“etransfer.zip”解压后过大。"));
}

} // namespace
} // namespace vlt
