// The file helpers every save goes through: a rename that replaces a link without writing
// through it, and a failure that says why.

#include "framework/FileUtil.h"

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

} // namespace
} // namespace vlt
