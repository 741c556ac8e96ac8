/*
 * Builds .xlsx archives with minizip. XlsxParts fills a map from part names to the XML of a
 * one-sheet workbook, and callers may replace or add entries before writing. WriteXlsx writes each
 * map entry as a deflated zip member in the map's sorted name order. One named part may instead be
 * streamed from a generator after all the others.
 */
#include "support/XlsxBuilder.h"

#include <QFile>
#include <minizip/zip.h>

namespace vlt::test {

XlsxParts::XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings) {
    parts["[Content_Types].xml"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
    parts["_rels/.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    parts["xl/workbook.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    QByteArray rels =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    // The test is isNull, not isEmpty: an empty but non-null array still adds a sharedStrings part
    // whose <sst> is empty.
    if (!sharedStrings.isNull()) {
        rels +=
            R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
        parts["xl/sharedStrings.xml"] =
            R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
            sharedStrings + "</sst>";
    }
    // The relationships element is closed only here, after the optional rId2 entry.
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    parts["xl/worksheets/sheet1.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
        sheetData + "</sheetData></worksheet>";
}

namespace {

// Opens the member with default file info, no extra fields or comment, deflate at level 1, and
// zip64 headers so that large streamed parts fit.
bool AddPart(zipFile zip, const QString& name, const std::function<bool(zipFile)>& writeContent) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                              nullptr, Z_DEFLATED, 1, 1) != ZIP_OK)
        return false;
    const bool written = writeContent(zip);
    // The member is closed even when writing failed, and either failure makes the result false.
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

} // namespace

bool WriteXlsx(const QString& path, const XlsxParts& parts, const QString& streamedPart,
               const std::function<QByteArray(int chunk)>& generator) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& part : parts.parts) {
        const QString& name = part.first;
        const QByteArray& content = part.second;
        // A map entry with the streamed part's name is skipped, so that part is written only once,
        // from the generator.
        if (name == streamedPart)
            continue;
        // Once ok is false, && skips adding the remaining parts, but zipClose below still runs.
        ok = ok && AddPart(zip, name, [&](zipFile z) {
                 return zipWriteInFileInZip(z, content.constData(), unsigned(content.size())) ==
                        ZIP_OK;
             });
    }
    if (!streamedPart.isEmpty())
        ok =
            ok && AddPart(zip, streamedPart, [&](zipFile z) {
                // The generator is called with 0, 1, 2 and so on, and its first empty chunk ends
                // the part: a generator that returns nothing on call 3 writes chunks 0 to 2.
                for (int i = 0;; ++i) {
                    const QByteArray chunk = generator(i);
                    if (chunk.isEmpty())
                        return true;
                    if (zipWriteInFileInZip(z, chunk.constData(), unsigned(chunk.size())) != ZIP_OK)
                        return false;
                }
            });
    // Closing runs even after a failure, so the handle is released. A failed write can leave a
    // partial archive at the path.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// An empty streamed name skips the streaming branch, so the empty generator is never called.
bool WriteXlsx(const QString& path, const XlsxParts& parts) {
    return WriteXlsx(path, parts, QString(), {});
}

} // namespace vlt::test
