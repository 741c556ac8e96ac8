#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace vlt {

// Writes a whole file through a temporary file in the same folder that is renamed into place,
// so that a crash never leaves a half-written file, and makes the new file survive a power cut
// (its data and the folder's entry are synced to disk). The temporary file has no name until
// it is whole where the file system allows it; elsewhere, and when it replaces a file, it is
// named "<name>.vlt-stage-" and six letters or digits. A running save holds its temporary file
// by a lock (flock) until the rename, and every save of a file first removes the temporary
// files of that name that no running save holds, which saves killed before their rename left,
// in whatever folder: a kill leaves nothing once the next save of the file has run. Nothing
// without that mark is removed (the clerk's "<name>.backup" stays). Every write, the sync and the
// close are checked before the rename: a file that did not reach the disk whole (a full disk) is
// refused and the old one stays byte for byte. A file this user may not write is refused and kept.
// A link at `path` is written through, to its target. On failure *error (when given) says why.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// As WriteFileAtomic, for a file that holds a secret: it is readable and writable by its
// owner only, whatever permissions an earlier file had.
bool WritePrivateFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

namespace detail {
class BackgroundSync;
class StagedFile;
} // namespace detail

// A file written in pieces as WriteFileAtomic writes one whole: the pieces go to a staged file
// that takes the target's place at Commit, or is removed when the writer is dropped without
// one. What is written is synced to the disk meanwhile, in a thread of the writer's own, each
// time kSyncBytes more have been written, so that the commit's sync waits only for the last of
// it. A failed Open, Write, sync or Commit ends the file: what follows fails too, and the target
// stays as it was.
class StagedFileWriter {
public:
    StagedFileWriter();
    ~StagedFileWriter();
    StagedFileWriter(const StagedFileWriter&) = delete;
    StagedFileWriter& operator=(const StagedFileWriter&) = delete;
    bool Open(const QString& path, QString* error = nullptr);
    bool Write(QByteArrayView data, QString* error = nullptr);
    bool Commit(QString* error = nullptr);

    static constexpr qsizetype kSyncBytes = 512 << 10;

private:
    std::unique_ptr<detail::StagedFile> file_;
    std::unique_ptr<detail::BackgroundSync> sync_; // once kSyncBytes were written
    qsizetype unsynced_ = 0;
};

// Copies a file in pieces into `path` as WriteFileAtomic writes it: the target is replaced whole
// or left as it was.
bool CopyFileAtomic(const QString& source, const QString& path, QString* error = nullptr);
// Opens `file` on `path` for reading (with the further flags of `mode`, e.g. Unbuffered) when
// it names a regular file, a link to one included. A device (/dev/zero), a pipe, a folder or a
// socket is refused at once, without waiting for a pipe's writer: it could be read for ever.
// False, with *error saying why, when the file cannot be opened or is not a regular file.
bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode,
                     QString* error = nullptr);
// Reads a whole file of at most maxBytes bytes. False when it cannot be read, is larger or is
// not a regular file.
bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes,
                   QString* error = nullptr);
// Writes all the bytes to a file descriptor, going on after a short write or an interruption.
// False when the descriptor takes no more.
bool WriteAll(int fd, const char* data, qsizetype length);

// A folder for the files a piece of work needs only while it runs, in the system's temporary
// folder (TMPDIR), named "vlt-scratch-" and six letters or digits. It goes, with the files in
// it, when the object goes. It is held by a lock (flock) for as long as it lives, and every new
// one first removes the scratch folders that no living one holds (left by a process that was
// killed), so that a kill leaves nothing there once the next one has run.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    // Why it could not be made, when it is not valid.
    QString ErrorString() const { return error_; }
    QString Path() const { return path_; }
    QString FilePath(const QString& name) const;

private:
    QString path_;
    QString error_;
    int fd_ = -1; // holds the lock
};

// Syncs a folder's own entries to disk, so that a file renamed or created in it is still there
// after a power cut. A file system that cannot sync a folder counts as done.
bool SyncFolder(const QString& folder, QString* error = nullptr);
// The folder that holds `path`.
QString FolderOf(const QString& path);
// Renames `from` to `to` in one step, replacing whatever stands at `to` (a link is replaced,
// never written through), and syncs the folder so that the new name survives a power cut.
// True once the rename has happened, whether or not the folder could be synced.
bool RenameDurably(const QString& from, const QString& to, QString* error = nullptr);

// A file the program trusts enough to act on it (its encryption module, the bank's key), read
// whole once it passed its checks: it must be named directly (no link), be a regular file, and
// be writable by its owner only (no group or other write permission), so that nobody but the
// clerk's own account can have changed it.
class ProtectedFile {
public:
    enum class Status {
        Ok,
        Missing, // there is no file of that name
        Refused, // there is one, but it failed a check or could not be read
    };

    ProtectedFile(const QString& path, qint64 maxBytes);
    ~ProtectedFile();
    ProtectedFile(const ProtectedFile&) = delete;
    ProtectedFile& operator=(const ProtectedFile&) = delete;

    Status status() const { return status_; }
    bool Ok() const { return status_ == Status::Ok; }
    // Why the file was refused, in words for the clerk.
    QString Problem() const { return problem_; }
    const QByteArray& Data() const { return data_; }
    // A name for exactly the file that was checked and read, also when the name in the folder
    // has been pointed at another file since (for as long as this object lives).
    QString CheckedFilePath() const;

private:
    Status status_ = Status::Refused;
    QString problem_;
    QByteArray data_;
    int fd_ = -1;
};

} // namespace vlt
