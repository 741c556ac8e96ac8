#pragma once
// The bank-file update: download the archive, unpack its seven bank files and replace the seven
// tables of the bank directory with them, all or nothing.

#include "bankdir/BankFileDownloader.h"
#include "bankdir/CancelGate.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <mutex>
#include <optional>

namespace vlt {

class CVeltraneDoc;

// What the dialog and its worker share. The dialog owns it and outlives the worker.
struct UpdateContext {
    CVeltraneDoc* doc = nullptr;
    QObject* target = nullptr; // receives WM_UPDATE_PROGRESS and WM_UPDATE_DONE
    DownloadEndpoint endpoint;
    CancelGate gate;

    // Messages for the clerk, shown by the dialog on the user-interface thread.
    void AddMessage(const QString& text);
    QStringList TakeMessages();

private:
    std::mutex mutex_;
    QStringList messages_;
};

// The worker's entry: runs the update and ends with 0.
int UpdateThreadEntry(UpdateContext* context);
// The whole update; posts WM_UPDATE_DONE once with the result: 0 done; -1 the session could not
// be opened, or the archive could not be unpacked or imported; -2 the request could not be sent;
// -3 no response arrived; -4 the download failed or was cancelled.
int RunBankUpdate(UpdateContext& context);

// Unpacks "etransfer.zip" of the program directory and replaces the seven tables with its bank
// files; the bank files are then put beside the archive. 0, or -1 (with *message saying why)
// when the archive or a file in it is bad or missing; the directory and the tables are then
// unchanged. A bank file that could not be put beside the archive once the tables were replaced
// leaves 0 with *message naming it.
int UnpackAndImportBankFiles(CVeltraneDoc& doc, QString* message);

// The folder "etransfer-XXXXXX" in the program directory into which an update unpacks its
// archive, removed with everything in it when the object goes. It is marked as an update's own
// by a file written into it before anything else. While it lives, RemoveStaleStagingFolders
// passes it over.
class UpdateStagingFolder {
public:
    UpdateStagingFolder();
    ~UpdateStagingFolder();
    UpdateStagingFolder(const UpdateStagingFolder&) = delete;
    UpdateStagingFolder& operator=(const UpdateStagingFolder&) = delete;

    bool IsValid() const { return dir_ && dir_->isValid(); }
    QString Path() const { return IsValid() ? dir_->path() : QString(); }

private:
    std::optional<QTemporaryDir> dir_;
};

// Removes the staging folders that earlier updates left in the program directory when they
// were killed: folders named "etransfer-" and six letters or digits that hold an update's mark,
// and nothing else (no link, no file, no other name, no folder without the mark), except those
// of updates running in this process. Gives how many went.
int RemoveStaleStagingFolders();

// The most the seven bank files may hold together once unpacked.
constexpr qint64 kMaxUnpackedBytes = qint64(256) * 1024 * 1024;

// Unpacks the seven bank files found at the root of the archive into `targetDir`; every other
// entry is passed over. An entry whose name would leave the folder (a leading separator, a drive,
// a ".." component) refuses the whole archive, as do a damaged entry (fewer bytes than
// it announces, or a CRC that does not match them) and bank files larger than `maxBytes`
// together. True when the archive was read to its end.
bool ExtractZip(const QString& archive, const QString& targetDir, QString* message,
                qint64 maxBytes = kMaxUnpackedBytes);

} // namespace vlt
