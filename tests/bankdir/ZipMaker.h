#pragma once
// Archives for the unpacking tests, written with minizip's zip interface.

#include "bankdir/VeltraneDoc.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <minizip/zip.h>
#include <vector>

namespace vlt::test {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    QDateTime time = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 20));
};

// Writes the entries into a new archive; stored (not compressed) when `stored`.
inline bool WriteZip(const QString& path, const std::vector<ZipEntry>& entries,
                     bool stored = false) {
    QFile::remove(path);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        const QDate d = e.time.date();
        const QTime t = e.time.time();
        info.tmz_date = {static_cast<uInt>(t.second()),    static_cast<uInt>(t.minute()),
                         static_cast<uInt>(t.hour()),      static_cast<uInt>(d.day()),
                         static_cast<uInt>(d.month() - 1), static_cast<uInt>(d.year())};
        ok = ok &&
             zipOpenNewFileInZip64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION,
                                   0) == ZIP_OK &&
             zipWriteInFileInZip(zip, e.data.constData(), static_cast<unsigned>(e.data.size())) ==
                 ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The seven bank files, one line each, tagged so that old and new rows can be told apart.
inline std::vector<ZipEntry> TaggedBankFiles(const QString& tag) {
    std::vector<ZipEntry> entries;
    for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i)
        entries.push_back(
            {CVeltraneDoc::BankFileName(i), (tag + QStringLiteral("|%1\n").arg(i)).toUtf8()});
    return entries;
}

} // namespace vlt::test
