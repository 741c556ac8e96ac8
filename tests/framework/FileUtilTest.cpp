// The file helpers every save goes through: a rename that replaces a link without writing
// through it, a failure that says why, and a save that does not reach the disk whole, which
// leaves the old file as it was.

#include "framework/FileUtil.h"
#include "framework/ProgramDirectory.h"
#include "support/DiskFaults.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace vlt {
namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected non-empty content instead of stopping the test.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates a file that is already there. The ASSERT_TRUE returns only from this helper,
// not from the calling test, so a failed open is recorded and the caller carries on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The target starts as a symbolic link to a file in another folder. The rename must swap the link
// itself for the new file, leaving the file it pointed to untouched.
TEST(FileUtil, ARenameReplacesWhatStandsAtTheNameAndAFailureSaysWhy) {
    QTemporaryDir dir, elsewhere;
    const QString victim = elsewhere.filePath("victim.txt");
    Write(victim, "keep me");
    const QString target = dir.filePath("InsideAccount.txt");
    // QFile::link makes `target` a symbolic link whose content is `victim`.
    ASSERT_TRUE(QFile::link(victim, target));
    Write(dir.filePath("new.tmp"), "new lines");

    QString error;
    ASSERT_TRUE(RenameDurably(dir.filePath("new.tmp"), target, &error)) << error.toStdString();
    EXPECT_EQ(Read(target), "new lines");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(Read(victim), "keep me");

    // The source is absent, so the rename fails; the error text must be filled in, and the target
    // keeps the bytes of the first rename.
    EXPECT_FALSE(RenameDurably(dir.filePath("absent.tmp"), target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read(target), "new lines");

    error.clear();
    EXPECT_FALSE(SyncFolder(dir.filePath("no such folder"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Called without an error pointer, so the error argument is optional.
    EXPECT_TRUE(SyncFolder(dir.path()));
}

// The first write fails because its parent folder was never made. The second succeeds, and the
// listing shows that no temporary file stays beside the result.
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
    // Shown in SCOPED_TRACE so a failure names the way of saving.
    const char* name;
    // A plain function pointer: each lambda in kSaveWays captures nothing, so it converts to one.
    // Each way ignores whichever of `source` and `bytes` it does not use.
    bool (*save)(const QString& source, const QString& target, const QByteArray& bytes,
                 QString* error);
};

// Four ways, tried in this order by every test that loops over them; the piece-wise test further
// down takes index 3 and checks its name.
const SaveWay kSaveWays[] = {
    {"WriteFileAtomic", [](const QString&, const QString& t, const QByteArray& b,
                           QString* e) { return WriteFileAtomic(t, b, e); }},
    {"WritePrivateFileAtomic", [](const QString&, const QString& t, const QByteArray& b,
                                  QString* e) { return WritePrivateFileAtomic(t, b, e); }},
    {"CopyFileAtomic", [](const QString& s, const QString& t, const QByteArray&,
                          QString* e) { return CopyFileAtomic(s, t, e); }},
    // In pieces of an odd size, the last one shorter.
    {"StagedFileWriter",
     [](const QString&, const QString& t, const QByteArray& b, QString* e) {
         // The writer is opened on the target first, fed every piece, and only Commit puts the
         // bytes in place; any false return ends the save there.
         StagedFileWriter writer;
         if (!writer.Open(t, e))
             return false;
         // For 200000 bytes the pieces start at 0, 70001 and 140002, and the last is 200000 -
         // 140002 = 59998 bytes. For 100 bytes there is one piece of 100. For zero bytes no Write
         // is made, only Open and Commit.
         for (qsizetype at = 0; at < b.size(); at += 70001)
             if (!writer.Write(
                     QByteArrayView(b).sliced(at, std::min<qsizetype>(70001, b.size() - at)), e))
                 return false;
         return writer.Commit(e);
     }},
};

// A newline every 100 bytes, starting at index 0, so Filled(30, 'o') is one newline followed by 29
// 'o', and Filled(250, 'n') has newlines at 0, 100 and 200.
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
    // True only when `size` is no greater than `fileRoom`: 70000 on 70000 and 1300000 on 1300000.
    // The 16384 case misses by a single byte.
    bool fits;
};

// Files past StagedFileWriter::kSyncBytes are synced as they are written, and may be cut off
// once a sync has been asked for.
const DiskCase kDiskCases[] = {
    {100, 50, false},          {9000, 4096, false},      {16384, 16383, false},
    {40000, 20000, false},     {200000, 131072, false},  {70000, 70000, true},
    {1300000, 1200000, false}, {1300000, 1300000, true},
};

// Runs every way of saving against every disk case, 4 × 8 = 32 saves, each in fresh folders with a
// 30-byte old file at the target.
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
                // The limit lives only in this block, so it covers the save alone, and the reads
                // and listings below run without it.
                test::FileSizeLimit disk(c.fileRoom);
                saved = way.save(source, target, bytes, &error);
            }
            // A save that fits must put every byte in place. One that does not must fail, say why,
            // and leave the 30 old bytes exactly as they were.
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
    // A 64k tmpfs is used, so the real free space runs out instead of a per-file limit.
    test::SmallTmpfs disk("64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString target = disk.File("standard.ini");
    const QByteArray old = Filled(5000, 'o');
    Write(target, old);
    // 8 KiB free: neither a save below Qt's buffer fits nor one above it.
    disk.FillLeaving(8192);
    // 12000 bytes lies below Qt's 16384-byte buffer and 40000 above it. Both exceed the 8192 bytes
    // left, so every way must fail at either size.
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
            // Besides the untouched target, only the filler file that took the space may be in the
            // folder; no staged copy of a failed save stays.
            EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files),
                      (QStringList{"filler", "standard.ini"}));
        }
    }
    // What fits is saved.
    QString error;
    // Six bytes fit in the space that is left, so this save must succeed and replace the 5000-byte
    // old file.
    EXPECT_TRUE(WriteFileAtomic(target, "ab12CD", &error)) << error.toStdString();
    EXPECT_EQ(Read(target), "ab12CD");
}

// Every name in a folder, hidden ones, links and folders included.
QStringList Names(const QString& folder) {
    // Sorted by name, so two listings compare equal whatever order the file system returns entries
    // in.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// The same, for a message.
std::string Entries(const QString& folder) {
    // An empty folder gives "", which is what the tests expect when a save has left nothing
    // behind.
    return Names(folder).join(QLatin1Char(' ')).toStdString();
}

// The two ways a save stages its file: without a name where the file system has unnamed
// files, and as a named sibling where it has none.
struct Staging {
    // Shown in SCOPED_TRACE.
    const char* name;
    // Copied into SaveCalls::unnamedStaging by StagingAs.
    bool unnamed;
};

const Staging kStagings[] = {{"unnamed", true}, {"named", false}};

// The calls a save makes, staging as `staging` says.
detail::SaveCalls StagingAs(const Staging& staging) {
    // Starts from the calls in force at the moment of the call, so seams replaced by an enclosing
    // scope are kept and only the staging choice changes.
    detail::SaveCalls calls = detail::saveCalls;
    calls.unnamedStaging = staging.unnamed;
    return calls;
}

// Opens an unnamed file in `folder` with O_TMPFILE. The descriptor is closed at once and, having
// no name, the file goes with it. Any failure, a missing folder included, reads as "no unnamed
// files".
bool HasUnnamedFiles(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Run once per staging, since a staged copy made without a name and one made as a named sibling
// both have to be given the old file's permissions.
TEST(FileUtil, ASavedFileKeepsThePermissionsOfTheFileItReplaces) {
    for (const Staging& staging : kStagings) {
        SCOPED_TRACE(staging.name);
        test::SaveCallsReplaced calls(StagingAs(staging));
        QTemporaryDir dir;
        const QString target = dir.filePath("InsideAccount.txt");
        Write(target, "old");
        const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(target, kept));
        // An ordinary save must carry over owner read-write and group read from the file it
        // replaces.
        ASSERT_TRUE(WriteFileAtomic(target, "new"));
        // Only the bits in this mask are compared, here and at the private save below.
        const QFile::Permissions kAll = QFile::Permissions(0x7077);
        EXPECT_EQ(QFile::permissions(target) & kAll, kept);
        // A private save does not inherit: whatever the old file allowed, only owner read and
        // write remain.
        ASSERT_TRUE(WritePrivateFileAtomic(target, "secret"));
        EXPECT_EQ(QFile::permissions(target) & kAll, QFile::ReadOwner | QFile::WriteOwner);
        // Neither way of staging may leave a copy beside the file.
        EXPECT_EQ(Entries(dir.path()), "InsideAccount.txt");
    }
}

// Saves in a child process that is killed with SIGKILL while its save is open: the file is
// written, its sync not yet done. False (with the test failed) when the child did not get there
// within a minute or did not die of the kill.
bool KilledMidSave(const SaveWay& way, const QString& source, const QString& target,
                   const QByteArray& bytes) {
    // The lambda runs in the child, so replacing saveCalls.syncFile there does not touch the
    // parent's calls. No error pointer is passed, since nothing in the child reports back.
    test::ChildAtKillPoint child([&] {
        detail::saveCalls.syncFile = test::SyncReachingKillPoint;
        way.save(source, target, bytes, nullptr);
    });
    EXPECT_TRUE(child.Reached()) << "the child's save did not reach its sync";
    const bool killed = child.Kill();
    EXPECT_TRUE(killed);
    // Both conditions are checked and recorded above; the caller gets false if either failed, so
    // it can stop with ASSERT_TRUE.
    return child.Reached() && killed;
}

// With named staging a killed save leaves a named copy behind, so the claim that nothing is left
// holds only where staging can be unnamed.
TEST(FileUtil, ASaveKilledWhileItIsOpenLeavesNothingBehind) {
    QTemporaryDir dir, sources;
    if (!HasUnnamedFiles(dir.path()))
        GTEST_SKIP() << "the file system of " << dir.path().toStdString()
                     << " has no unnamed files";
    const QString target = dir.filePath("InsideAccount.txt");
    const QByteArray old = Filled(30, 'o');
    const QByteArray bytes = Filled(200000, 'n');
    const QString source = sources.filePath("book.xlsx");
    Write(source, bytes);
    for (const SaveWay& way : kSaveWays) {
        SCOPED_TRACE(way.name);
        // Rewritten for each way, so every kill starts from the same 30 old bytes.
        Write(target, old);
        // 200000 bytes is large enough that the child is still inside the save when it reaches its
        // sync.
        ASSERT_TRUE(KilledMidSave(way, source, target, bytes));
        EXPECT_EQ(Entries(dir.path()), "InsideAccount.txt");
        EXPECT_EQ(Read(target), old);
        // Nor does a save of a new file.
        ASSERT_TRUE(KilledMidSave(way, source, dir.filePath("standard.ini"), bytes));
        EXPECT_EQ(Entries(dir.path()), "InsideAccount.txt");
    }
}

// The names a save stages its file under beside `target`.
QRegularExpression StagedNames(const QString& target) {
    // The target's file name is escaped, so its dot matches only a dot. After ".vlt-stage-" come
    // exactly six ASCII letters or digits. Matching is case-sensitive:
    // "InsideAccount.txt.vlt-stage-Ab12Cd" matches, while "...Ab12Cde", "...Ab-2Cd" and
    // "...VLT-STAGE-Ab12Cd" do not.
    return QRegularExpression(QStringLiteral("^%1\\.vlt-stage-[A-Za-z0-9]{6}$")
                                  .arg(QRegularExpression::escape(QFileInfo(target).fileName())));
}

TEST(FileUtil, ASaveTakesAwayOnlyTheStagedCopiesOfItsFileThatNoRunningSaveHolds) {
    // The clerk's own copies and everything else without the mark stay, six letters or digits
    // after a dot included; so do a folder and a link of the marked form, and the staged copies
    // of another file.
    const QStringList kept = {"InsideAccount.txt.bak",
                              "InsideAccount.txt.backup",
                              "InsideAccount.txt.2024q1",
                              "InsideAccount.txt.Ab12Cd",
                              "InsideAccount.txt.XXXXXX",
                              "InsideAccount.txt.vlt-stage-Ab12Cde",
                              "InsideAccount.txt.vlt-stage-Ab12C",
                              "InsideAccount.txt.vlt-stage-Ab-2Cd",
                              "InsideAccount.txt.vlt-stage-",
                              "InsideAccount.txt.vlt-Ab12Cd",
                              "InsideAccount.txt.vlt-scratch-Ab12Cd",
                              "insideaccount.txt.vlt-stage-Ab12Cd",
                              "InsideAccount.txtvlt-stage-Ab12Cd",
                              "InsideAccount.txt.VLT-STAGE-Ab12Cd",
                              "standard.ini.vlt-stage-Ab12Cd",
                              "InsideAccount.txt.vlt-stage-Ab12Cd.bak",
                              "vlt-scratch-Ab12Cd"};
    // 2 stagings × 4 ways × 2 folders = 16 rounds, each starting from new folders.
    for (const Staging& staging : kStagings) {
        test::SaveCallsReplaced calls(StagingAs(staging));
        for (const SaveWay& way : kSaveWays) {
            for (const bool inProgramFolder : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << staging.name << ", " << way.name
                             << (inProgramFolder ? ", program folder" : ", another folder"));
                test::TempProgramDir prog;
                QTemporaryDir other, sources;
                // The slash lets each name be appended to `folder` directly.
                const QString folder = inProgramFolder ? prog.Path() : other.path() + '/';
                const QString target = folder + "InsideAccount.txt";
                Write(target, "old");
                const QByteArray bytes = Filled(5000, 'n');
                const QString source = sources.filePath("book.xlsx");
                Write(source, bytes);
                // Left by saves that died.
                Write(folder + "InsideAccount.txt.vlt-stage-Ab12Cd", "left by a save that died");
                Write(folder + "InsideAccount.txt.vlt-stage-000000", "");
                for (const QString& name : kept)
                    Write(folder + name, "the clerk's");
                // A folder of the staged form, with something inside, must survive with its
                // contents.
                ASSERT_TRUE(QDir(folder).mkpath("InsideAccount.txt.vlt-stage-Fo12Cd/sub"));
                Write(sources.filePath("victim"), "keep me");
                // A link of the staged form, pointing at a file outside the folder: neither the
                // link nor that file may be removed or changed.
                ASSERT_TRUE(QFile::link(sources.filePath("victim"),
                                        folder + "InsideAccount.txt.vlt-stage-Ln12Cd"));

                QString error;
                ASSERT_TRUE(way.save(source, target, bytes, &error)) << error.toStdString();
                EXPECT_EQ(Read(target), bytes);
                // Everything that was there, less the two staged files and plus nothing new, since
                // the save's own staged copy must not remain either.
                QStringList expected =
                    kept + QStringList{"InsideAccount.txt", "InsideAccount.txt.vlt-stage-Fo12Cd",
                                       "InsideAccount.txt.vlt-stage-Ln12Cd"};
                expected.sort();
                // Entries sorts by name and expected is sorted, so the two joined strings line up
                // entry by entry.
                EXPECT_EQ(Entries(folder), expected.join(QLatin1Char(' ')).toStdString());
                for (const QString& name : kept)
                    EXPECT_EQ(Read(folder + name), "the clerk's") << name.toStdString();
                EXPECT_TRUE(QFileInfo::exists(folder + "InsideAccount.txt.vlt-stage-Fo12Cd/sub"));
                EXPECT_EQ(Read(sources.filePath("victim")), "keep me");
            }
        }
    }
}

TEST(FileUtil, ASaveKeepsTheStagedCopyOfASaveOfTheSameFileThatIsStillRunning) {
    for (const Staging& staging : kStagings) {
        SCOPED_TRACE(staging.name);
        test::SaveCallsReplaced calls(StagingAs(staging));
        QTemporaryDir dir;
        const QString target = dir.filePath("InsideAccount.txt");
        Write(target, "old");
        // Open and Write give the running save its staged copy. Commit waits until another save of
        // the same file has run its cleanup, which must leave that copy alone, or the later Commit
        // would have nothing to put in place.
        StagedFileWriter running;
        ASSERT_TRUE(running.Open(target));
        ASSERT_TRUE(running.Write("the running save's"));
        ASSERT_TRUE(WriteFileAtomic(target, "another save's"));
        EXPECT_EQ(Read(target), "another save's");
        QString error;
        // The running save commits last, so its bytes win over the save that ran in between.
        EXPECT_TRUE(running.Commit(&error)) << error.toStdString();
        EXPECT_EQ(Read(target), "the running save's");
        // Once both saves are done, neither staged copy remains.
        EXPECT_EQ(Entries(dir.path()), "InsideAccount.txt");
    }
}

// The points at which a child's save is killed: its staged file written, not yet synced; or
// synced (and linked in, when it had no name), not yet renamed into place.
struct KillPoint {
    const char* name;
    // Stands in for detail::saveCalls.syncFile in the child.
    int (*syncFile)(int);
    // Stands in for detail::saveCalls.closeFile in the child.
    int (*closeFile)(int);
};

// In the first point the sync stops the child and close is real. In the second the sync is real
// and the close of the staged file stops it, after the sync and before the rename.
const KillPoint kKillPoints[] = {
    {"before the sync", test::SyncReachingKillPoint, ::close},
    {"before the rename", ::fsync, test::CloseReachingKillPoint},
};

// Tries every combination: 2 stagings × 2 kill points × 4 ways × new or replacing × 2 folders = 64
// children killed mid-save.
TEST(FileUtil, WhatASaveKilledAnywhereLeavesIsGoneOnceTheNextSaveOfTheFileHasRun) {
    for (const Staging& staging : kStagings) {
        for (const KillPoint& point : kKillPoints) {
            for (const SaveWay& way : kSaveWays) {
                for (const bool replaces : {true, false}) {
                    for (const bool inProgramFolder : {true, false}) {
                        SCOPED_TRACE(
                            testing::Message()
                            << staging.name << ", killed " << point.name << ", " << way.name
                            << (replaces ? ", replacing" : ", new")
                            << (inProgramFolder ? ", program folder" : ", another folder"));
                        test::TempProgramDir prog;
                        QTemporaryDir other, sources, tmp;
                        // Points TMPDIR at an empty folder, checked again at the end, so no save
                        // may stage its copy there instead of beside the target.
                        test::TmpdirSetTo tmpdir(tmp.path());
                        const QString folder =
                            inProgramFolder ? prog.Path() : other.path() + QLatin1Char('/');
                        const QString target = folder + "batch.txt";
                        if (replaces)
                            Write(target, "old");
                        const QByteArray bytes = Filled(200000, 'n');
                        const QString source = sources.filePath("book.xlsx");
                        Write(source, bytes);
                        // Set before the child starts, so the child inherits the staging choice,
                        // and its own lambda then replaces sync and close on top of it.
                        test::SaveCallsReplaced calls(StagingAs(staging));
                        test::ChildAtKillPoint child([&] {
                            detail::saveCalls.syncFile = point.syncFile;
                            detail::saveCalls.closeFile = point.closeFile;
                            way.save(source, target, bytes, nullptr);
                        });
                        ASSERT_TRUE(child.Reached());
                        // A staged copy that has a name is held by the running save: a save of
                        // the same file meanwhile leaves it.
                        const QStringList staged = Names(folder).filter(StagedNames(target));
                        // Traced: unnamed staging on a file system with O_TMPFILE, replacing,
                        // killed before the rename gives false || false || (true && true) = true,
                        // one staged name. The same case killed before the sync gives false, no
                        // name. A new file killed before the rename also counts 0.
                        const bool named = !staging.unnamed || !HasUnnamedFiles(folder) ||
                                           (replaces && point.closeFile != ::close);
                        EXPECT_EQ(staged.size(), named ? 1 : 0) << Entries(folder);
                        QString error;
                        // A save of the same file while the child still holds its copy must
                        // succeed and leave the staged names exactly as they were, adding none of
                        // its own.
                        ASSERT_TRUE(way.save(source, target, bytes, &error)) << error.toStdString();
                        EXPECT_EQ(Names(folder).filter(StagedNames(target)), staged);
                        // Only once the child is dead may the next save take its leftovers away.
                        ASSERT_TRUE(child.Kill());
                        Write(source, "the next save");
                        ASSERT_TRUE(way.save(source, target, "the next save", &error))
                            << error.toStdString();
                        EXPECT_EQ(Read(target), "the next save");
                        EXPECT_EQ(Entries(folder), "batch.txt");
                        // Nothing from any of the three saves may have been staged in TMPDIR.
                        EXPECT_EQ(Entries(tmp.path()), "");
                    }
                }
            }
        }
    }
}

// Saves over a file that may only be read, named directly and through a link, in every way and
// staging; says what went wrong, in words (empty when nothing did).
QString SaveOverReadOnlyFiles(const QString& folder) {
    const QString target = folder + QStringLiteral("/InsideAccount.txt");
    const QString link = folder + QStringLiteral("/link.txt");
    const QString source = folder + QStringLiteral("/book.xlsx");
    // Taken before any save, so any entry a save adds or removes shows up in the comparison below.
    const QStringList before = Names(folder);
    QString problems;
    // Each failed check adds one line naming the way, the staging and the path used, so an empty
    // result means every save was refused with EACCES and changed nothing.
    for (const Staging& staging : kStagings) {
        test::SaveCallsReplaced calls(StagingAs(staging));
        for (const SaveWay& way : kSaveWays) {
            for (const QString& path : {target, link}) {
                const QString where = QStringLiteral("%1, %2, %3: ")
                                          .arg(way.name, staging.name, QFileInfo(path).fileName());
                QString error;
                // A refusal must report exactly qt_error_string(EACCES), not just any error.
                if (way.save(source, path, "new", &error))
                    problems += where + QStringLiteral("saved\n");
                else if (error != qt_error_string(EACCES))
                    problems += where + QStringLiteral("said \"%1\"\n").arg(error);
                if (Read(target) != "old")
                    problems += where + QStringLiteral("replaced\n");
                // lstat is called on the file itself, not on the link, and its mode must still be
                // exactly 0444.
                struct stat st {};
                if (::lstat(QFile::encodeName(target).constData(), &st) != 0 ||
                    (st.st_mode & 07777) != 0444)
                    problems += where + QStringLiteral("permissions changed\n");
                if (!QFileInfo(link).isSymLink())
                    problems += where + QStringLiteral("link replaced\n");
                if (Names(folder) != before)
                    problems += where + Names(folder).join(' ') + QLatin1Char('\n');
            }
        }
    }
    return problems;
}

TEST(FileUtil, ASaveOverAFileThisUserMayNotWriteIsRefusedAndKeepsIt) {
    QTemporaryDir dir;
    const QString target = dir.filePath("InsideAccount.txt");
    Write(target, "old");
    Write(dir.filePath("book.xlsx"), "new");
    // The link holds a relative name, so it resolves inside `dir` to the read-only file.
    ASSERT_TRUE(QFile::link("InsideAccount.txt", dir.filePath("link.txt")));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    // Without root, the current user is refused the write, so the saves run right here.
    if (::geteuid() != 0) {
        EXPECT_EQ(SaveOverReadOnlyFiles(dir.path()).toStdString(), "");
        return;
    }
    // Root may write any file: the saves are made by nobody, who owns the file and may write
    // its folder.
    constexpr uid_t kNobody = 65534;
    // The folder is opened to everyone, so nobody may create and rename entries in it and a
    // refusal can come only from the file's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    for (const char* name : {"InsideAccount.txt", "book.xlsx"})
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(name)).constData(), kNobody, kNobody), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Identity is switched in a forked child, so the test process itself stays root.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group is changed first, because once setuid has given up root the process may no
        // longer switch to another group. Exit code 77 marks a child that could not become nobody.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(77);
        // The findings go back through the pipe. _exit skips the teardown the child copied from
        // the parent.
        const QByteArray problems = SaveOverReadOnlyFiles(dir.path()).toUtf8();
        (void)!::write(pipeFds[1], problems.constData(), size_t(problems.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray problems;
    char buffer[4096];
    // The parent closed its write end above, so read returns 0 once the child has exited and
    // closed its own.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        problems.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 77 comes only from a failed setgid or setuid, so the test is skipped instead of failed.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(problems.toStdString(), "");
}

TEST(FileUtil, ASaveWhoseSyncOrCloseFailsFailsAndKeepsTheOldFileByteForByte) {
    // Each fault replaces one of the two seams and leaves the other real.
    const struct {
        const char* name;
        int (*syncFile)(int);
        int (*closeFile)(int);
    } faults[] = {{"sync", test::SyncFailing, ::close}, {"close", ::fsync, test::CloseFailing}};
    // A file past StagedFileWriter::kSyncBytes is synced as it is written too.
    for (const auto& [fault, size] : {std::pair{faults[0], 20000}, std::pair{faults[1], 20000},
                                      std::pair{faults[0], 1300000}}) {
        for (const Staging& staging : kStagings) {
            for (const SaveWay& way : kSaveWays) {
                for (const bool replaces : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << fault.name << " fails, " << size << " bytes, " << staging.name
                                 << ", " << way.name << (replaces ? ", replacing" : ", new"));
                    QTemporaryDir dir, sources;
                    const QString target = dir.filePath("InsideAccount.txt");
                    const QByteArray old = Filled(300, 'o');
                    if (replaces)
                        Write(target, old);
                    const QByteArray bytes = Filled(size, 'n');
                    const QString source = sources.filePath("book.xlsx");
                    Write(source, bytes);
                    detail::SaveCalls calls = StagingAs(staging);
                    calls.syncFile = fault.syncFile;
                    calls.closeFile = fault.closeFile;
                    QString error;
                    {
                        test::SaveCallsReplaced failing(calls);
                        EXPECT_FALSE(way.save(source, target, bytes, &error));
                    }
                    // The error must be the text for EIO, not a message of the save's own making.
                    EXPECT_EQ(error, qt_error_string(EIO));
                    // A failed save of a new file leaves the folder empty; one that replaces
                    // leaves only the old file.
                    EXPECT_EQ(Entries(dir.path()), replaces ? "InsideAccount.txt" : "");
                    if (replaces) {
                        EXPECT_EQ(Read(target), old);
                    }
                }
            }
        }
    }
}

// A sync that fails only the first time, as on a disk that lost some bytes: the syncs after it
// find nothing left to write.
std::atomic<int> syncsMade{0};
// Post-increment: the call that finds the count at 0 fails, and every later call, with the count
// at 1 or more, makes a real fsync. The counter is reset by the test before each save.
int FirstSyncFailing(int fd) {
    if (syncsMade++ == 0) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

TEST(FileUtil, AFileWrittenInPiecesWhoseSyncMeanwhileFailsIsNotPutInPlace) {
    // The name is checked, so a change in kSaveWays' order stops the test here instead of testing
    // another way.
    const SaveWay& pieces = kSaveWays[3];
    ASSERT_STREQ(pieces.name, "StagedFileWriter");
    for (const bool replaces : {true, false}) {
        SCOPED_TRACE(replaces ? "replacing" : "new");
        QTemporaryDir dir;
        const QString target = dir.filePath("InsideAccount.txt");
        const QByteArray old = Filled(300, 'o');
        if (replaces)
            Write(target, old);
        // No staging is set: the piece-wise writer runs with the calls in force.
        detail::SaveCalls calls = detail::saveCalls;
        calls.syncFile = FirstSyncFailing;
        syncsMade = 0;
        QString error;
        {
            test::SaveCallsReplaced failing(calls);
            // Three times kSyncBytes gives syncs while the pieces are written, so the first of
            // them fails long before Commit. The later syncs succeed, yet the save must still
            // fail. The source is never read by this way, so an empty path is passed.
            EXPECT_FALSE(pieces.save(QString(), target,
                                     Filled(3 * StagedFileWriter::kSyncBytes, 'n'), &error));
        }
        EXPECT_GE(syncsMade, 1);
        EXPECT_EQ(error, qt_error_string(EIO));
        EXPECT_EQ(Entries(dir.path()), replaces ? "InsideAccount.txt" : "");
        if (replaces) {
            EXPECT_EQ(Read(target), old);
        }
    }
}

// The folder-sync seam's record: how many times the folder was synced, and how many of those
// times it was the target's folder and the target already held the new bytes.
struct FolderSyncs {
    // The target's folder, compared by device and inode with the folder being synced.
    QString folder;
    QString target;
    // The new content that marks the target as already renamed into place.
    QByteArray bytes;
    // Every folder sync, whichever folder it is made on.
    int count = 0;
    // Only the syncs of the target's folder made once the target already holds `bytes`.
    int afterRename = 0;
};
FolderSyncs folderSyncs;

// A sync of a folder that is counted, and fails as on a disk that lost the bytes.
int CountedFolderSyncFailing(int fd) {
    // Counted before any check, so a sync of any folder, or one made before the rename, raises
    // `count` but not `afterRename`.
    ++folderSyncs.count;
    struct stat synced {};
    struct stat folder {};
    if (::fstat(fd, &synced) == 0 &&
        ::stat(QFile::encodeName(folderSyncs.folder).constData(), &folder) == 0 &&
        synced.st_ino == folder.st_ino && synced.st_dev == folder.st_dev &&
        Read(folderSyncs.target) == folderSyncs.bytes)
        ++folderSyncs.afterRename;
    // Every counted sync fails, so the test also shows that a failed folder sync does not turn a
    // finished save into a failed one.
    return test::SyncFailing(fd);
}

TEST(FileUtil, EachWayOfSavingSyncsTheFolderOnceAfterItsRenameAndASyncThatFailsLosesNoSave) {
    for (const Staging& staging : kStagings) {
        for (const SaveWay& way : kSaveWays) {
            for (const bool replaces : {true, false}) {
                SCOPED_TRACE(testing::Message() << staging.name << ", " << way.name
                                                << (replaces ? ", replacing" : ", new"));
                QTemporaryDir dir, sources;
                const QString target = dir.filePath("InsideAccount.txt");
                if (replaces)
                    Write(target, "old");
                const QString source = sources.filePath("book.xlsx");
                Write(source, "new lines");
                // Reset for each case, since the record is shared by all of them.
                folderSyncs = {dir.path(), target, "new lines", 0, 0};
                detail::SaveCalls calls = StagingAs(staging);
                calls.syncFolder = CountedFolderSyncFailing;
                test::SaveCallsReplaced failing(calls);
                QString error;
                EXPECT_TRUE(way.save(source, target, "new lines", &error)) << error.toStdString();
                // Exactly one folder sync, and that one after the rename, in every staging and way
                // of saving, for a new file as for a replaced one.
                EXPECT_EQ(folderSyncs.count, 1);
                EXPECT_EQ(folderSyncs.afterRename, 1);
                EXPECT_EQ(Read(target), "new lines");
                EXPECT_EQ(Entries(dir.path()), "InsideAccount.txt");
                // The sync is still asked for, and its failure shows where it is asked alone.
                EXPECT_FALSE(SyncFolder(dir.path(), &error));
                EXPECT_EQ(error, qt_error_string(EIO));
            }
        }
    }
    // Folder syncs fail here as in the loop above; RenameDurably, called without an error pointer,
    // must still succeed and leave only the renamed file.
    test::SaveCallsReplaced failing({::fsync, ::close, test::SyncFailing, true});
    QTemporaryDir dir;
    Write(dir.filePath("new.tmp"), "new lines");
    EXPECT_TRUE(RenameDurably(dir.filePath("new.tmp"), dir.filePath("InsideAccount.txt")));
    EXPECT_EQ(Entries(dir.path()), "InsideAccount.txt");
}

TEST(FileUtil, ASaveToALinkKeepsTheLinkAndPutsTheBytesInItsTarget) {
    for (const Staging& staging : kStagings) {
        test::SaveCallsReplaced calls(StagingAs(staging));
        for (const SaveWay& way : kSaveWays) {
            // A link to a file, to a link to a file, and to a file not there yet.
            for (const bool twice : {false, true}) {
                for (const bool targetThere : {true, false}) {
                    SCOPED_TRACE(testing::Message() << staging.name << ", " << way.name
                                                    << (twice ? ", two links" : ", one link")
                                                    << (targetThere ? "" : ", to no file"));
                    QTemporaryDir dir, elsewhere, sources;
                    const QString victim = elsewhere.filePath("victim.txt");
                    if (targetThere) {
                        Write(victim, "old");
                        ASSERT_TRUE(QFile::setPermissions(
                            victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
                    }
                    // The name being saved to is always the link, never the file it leads to.
                    const QString link = dir.filePath("InsideAccount.txt");
                    if (twice) {
                        ASSERT_TRUE(QFile::link(victim, dir.filePath("middle.txt")));
                        ASSERT_TRUE(QFile::link(dir.filePath("middle.txt"), link));
                    } else {
                        ASSERT_TRUE(QFile::link(victim, link));
                    }
                    // Recorded after the links are made, so the chain, middle link included, must
                    // come out of the save unchanged.
                    const std::string linksBefore = Entries(dir.path());
                    const QString source = sources.filePath("book.xlsx");
                    Write(source, "new lines");
                    QString error;
                    ASSERT_TRUE(way.save(source, link, "new lines", &error)) << error.toStdString();
                    EXPECT_TRUE(QFileInfo(link).isSymLink());
                    // No link of the chain is replaced, and no staged copy stays beside them.
                    EXPECT_EQ(Entries(dir.path()), linksBefore);
                    EXPECT_EQ(Entries(elsewhere.path()), "victim.txt");
                    // With no file at the end of the chain, the save must create it there through
                    // the links.
                    EXPECT_EQ(Read(victim), "new lines");
                }
            }
        }
    }
}

} // namespace
} // namespace vlt
