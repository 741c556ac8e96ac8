#pragma once
// Archives for the unpacking tests, written with minizip's zip interface.

#include "bankdir/VeltraneDoc.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <minizip/zip.h>
#include <optional>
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

// Changes what an archive's local and central headers announce for the entry `name`: its CRC,
// its uncompressed size, or both (as a damaged or cut archive can). False when the entry is not
// found in both headers.
inline bool ChangeAnnounced(const QString& path, const QByteArray& name, std::optional<quint32> crc,
                            std::optional<quint32> size) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    auto put = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](qsizetype at) {
        return static_cast<qsizetype>(static_cast<uchar>(bytes[at]) |
                                      (static_cast<uchar>(bytes[at + 1]) << 8));
    };
    // signature, offset of the CRC, of the uncompressed size, of the name length, of the name
    const struct {
        const char* signature;
        qsizetype crc, size, nameLength, name;
    } headers[] = {{"PK\x03\x04", 14, 22, 26, 30}, {"PK\x01\x02", 16, 24, 28, 46}};
    for (const auto& h : headers) {
        bool found = false;
        for (qsizetype at = bytes.indexOf(h.signature); at >= 0 && at + h.name <= bytes.size();
             at = bytes.indexOf(h.signature, at + 1)) {
            if (bytes.mid(at + h.name, u16(at + h.nameLength)) != name)
                continue;
            if (crc)
                put(at + h.crc, *crc);
            if (size)
                put(at + h.size, *size);
            found = true;
        }
        if (!found)
            return false;
    }
    f.seek(0);
    return f.write(bytes) == bytes.size();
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
