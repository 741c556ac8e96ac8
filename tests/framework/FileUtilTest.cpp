// The file helpers every save goes through: a rename that replaces a link without writing
// through it, a failure that says why, and a save that does not reach the disk whole, which
// leaves the old file as it was.

#include "framework/FileUtil.h"
#include "support/DiskFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vlt {
namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FileUtil, ARenameReplacesWhatStandsAtTheNameAndAFailureSaysWhy) {
    QTemporaryDir dir, elsewhere;
    const QString victim = elsewhere.filePath("victim.txt");
    Write(victim, "keep me");
    const QString target = dir.filePath("InsideAccount.txt");
    ASSERT_TRUE(QFile::link(victim, target));
    Write(dir.filePath("new.tmp"), "new lines");

    QString error;
    ASSERT_TRUE(RenameDurably(dir.filePath("new.tmp"), target, &error)) << error.toStdString();
    EXPECT_EQ(Read(target), "new lines");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(Read(victim), "keep me");

    EXPECT_FALSE(RenameDurably(dir.filePath("absent.tmp"), target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read(target), "new lines");

    error.clear();
    EXPECT_FALSE(SyncFolder(dir.filePath("no such folder"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(SyncFolder(dir.path()));
}

TEST(FileUtil, AnAtomicWriteIntoAFolderThatIsGoneFailsAndSaysWhy) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteFileAtomic(dir.filePath("gone/standard.ini"), "ab12CD", &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(WriteFileAtomic(dir.filePath("standard.ini"), "ab12CD", &error));
    EXPECT_EQ(Read(dir.filePath("standard.ini")), "ab12CD");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"standard.ini"});
}

// The three ways a file is saved, each replacing `target` with `bytes`; the copy copies them
// from `source`, which holds them already.
struct SaveWay {
    const char* name;
    bool (*save)(const QString& source, const QString& target, const QByteArray& bytes,
                 QString* error);
};

const SaveWay kSaveWays[] = {
    {"WriteFileAtomic", [](const QString&, const QString& t, const QByteArray& b,
                           QString* e) { return WriteFileAtomic(t, b, e); }},
    {"WritePrivateFileAtomic", [](const QString&, const QString& t, const QByteArray& b,
                                  QString* e) { return WritePrivateFileAtomic(t, b, e); }},
    {"CopyFileAtomic", [](const QString& s, const QString& t, const QByteArray&,
                          QString* e) { return CopyFileAtomic(s, t, e); }},
};

QByteArray Filled(qsizetype size, char c) {
    QByteArray bytes(size, c);
    for (qsizetype i = 0; i < size; i += 100)
        bytes[i] = '\n';
    return bytes;
}

// Sizes on both sides of Qt's 16 KiB write buffer, and a save that just fits.
struct DiskCase {
    qsizetype size;  // bytes of the new file
    rlim_t fileRoom; // bytes a file may hold on this disk
    bool fits;
};

const DiskCase kDiskCases[] = {
    {100, 50, false},      {9000, 4096, false},     {16384, 16383, false},
    {40000, 20000, false}, {200000, 131072, false}, {70000, 70000, true},
};

TEST(FileUtil, ASaveThatDoesNotReachTheDiskWholeFailsAndKeepsTheOldFileByteForByte) {
    for (const SaveWay& way : kSaveWays) {
        for (const DiskCase& c : kDiskCases) {
            SCOPED_TRACE(testing::Message() << way.name << ", " << c.size << " bytes on a disk of "
                                            << c.fileRoom << " a file");
            QTemporaryDir dir, sources;
            const QString target = dir.filePath("InsideAccount.txt");
            const QByteArray old = Filled(30, 'o');
            Write(target, old);
            const QByteArray bytes = Filled(c.size, 'n');
            const QString source = sources.filePath("book.xlsx");
            Write(source, bytes);

            QString error;
            bool saved;
            {
                test::FileSizeLimit disk(c.fileRoom);
                saved = way.save(source, target, bytes, &error);
            }
            if (c.fits) {
                EXPECT_TRUE(saved) << error.toStdString();
                EXPECT_EQ(Read(target), bytes);
            } else {
                EXPECT_FALSE(saved);
                EXPECT_FALSE(error.isEmpty());
                EXPECT_EQ(Read(target), old);
            }
            // No cut-off temporary file stays behind.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"InsideAccount.txt"});
        }
    }
}

TEST(FileUtil, ASaveOnAFullTmpfsFailsAndKeepsTheOldFile) {
    test::SmallTmpfs disk("64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString target = disk.File("standard.ini");
    const QByteArray old = Filled(5000, 'o');
    Write(target, old);
    // 8 KiB free: neither a save below Qt's buffer fits nor one above it.
    disk.FillLeaving(8192);
    for (const qsizetype size : {qsizetype(12000), qsizetype(40000)}) {
        for (const SaveWay& way : kSaveWays) {
            SCOPED_TRACE(testing::Message() << way.name << ", " << size << " bytes");
            QTemporaryDir sources; // the copy's source lies off the small disk
            const QByteArray bytes = Filled(size, 'n');
            const QString source = sources.filePath("book.xlsx");
            Write(source, bytes);
            QString error;
            EXPECT_FALSE(way.save(source, target, bytes, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(Read(target), old);
            EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files),
                      (QStringList{"filler", "standard.ini"}));
        }
    }
    // What fits is saved.
    QString error;
    EXPECT_TRUE(WriteFileAtomic(target, "ab12CD", &error)) << error.toStdString();
    EXPECT_EQ(Read(target), "ab12CD");
}

TEST(FileUtil, ASavedFileKeepsThePermissionsOfTheFileItReplaces) {
    QTemporaryDir dir;
    const QString target = dir.filePath("InsideAccount.txt");
    Write(target, "old");
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, kept));
    ASSERT_TRUE(WriteFileAtomic(target, "new"));
    const QFile::Permissions kAll = QFile::Permissions(0x7077);
    EXPECT_EQ(QFile::permissions(target) & kAll, kept);
    ASSERT_TRUE(WritePrivateFileAtomic(target, "secret"));
    EXPECT_EQ(QFile::permissions(target) & kAll, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
} // namespace vlt
