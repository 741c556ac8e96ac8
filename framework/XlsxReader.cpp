// The .xlsx reader: the parts of the zip archive are inflated chunk by chunk into a streaming XML
// reader, so that no part is held whole and every unpacked byte is counted against the limit,
// whatever sizes the archive claims.

#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <map>
#include <minizip/unzip.h>
#include <optional>

namespace vlt::workbook {

namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxCol = 16384;
constexpr int kChunk = 64 * 1024;

// Thrown inside this file only, caught by ReadXlsx.
struct ReadFailure {
    WorkbookReadError error;
    QString detail;
};

[[noreturn]] void Throw(WorkbookReadError error, const QString& detail) {
    throw ReadFailure{error, detail};
}

class Archive {
public:
    explicit Archive(const QString& path) : zip_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Archive() {
        if (zip_)
            unzClose(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile get() const { return zip_; }
    bool Has(const QString& name) const {
        return unzLocateFile(zip_, name.toUtf8().constData(), 2 /* any case */) == UNZ_OK;
    }

private:
    unzFile zip_;
};

// One part of the archive, pull-parsed as XML while it is inflated. Every byte inflated is
// charged to the shared budget.
class XmlPart {
public:
    XmlPart(const Archive& archive, const QString& name, qint64& budget)
        : zip_(archive.get()), name_(name), budget_(budget) {
        if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK)
            Throw(WorkbookReadError::Damaged, QStringLiteral("missing part ") + name);
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            Throw(WorkbookReadError::Damaged, QStringLiteral("cannot open part ") + name);
        open_ = true;
    }
    ~XmlPart() {
        if (open_)
            unzCloseCurrentFile(zip_);
    }
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    // The next token; throws when the part is damaged or too large.
    QXmlStreamReader::TokenType Next() {
        for (;;) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::DTD)
                Throw(WorkbookReadError::Damaged, QStringLiteral("document type in ") + name_);
            if (token != QXmlStreamReader::Invalid)
                return token;
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended_)
                Throw(WorkbookReadError::Damaged,
                      name_ + QStringLiteral(": ") + xml_.errorString());
            Feed();
        }
    }
    QXmlStreamReader& xml() { return xml_; }
    const QString& name() const { return name_; }

private:
    void Feed() {
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const int got = unzReadCurrentFile(zip_, chunk.data(), kChunk);
        if (got < 0)
            Throw(WorkbookReadError::Damaged, QStringLiteral("cannot inflate ") + name_);
        if (got == 0) {
            ended_ = true;
            open_ = false;
            if (unzCloseCurrentFile(zip_) != UNZ_OK)
                Throw(WorkbookReadError::Damaged, QStringLiteral("checksum of ") + name_);
            return;
        }
        budget_ -= got;
        if (budget_ < 0)
            Throw(WorkbookReadError::TooLarge, QStringLiteral("unpacked size beyond the limit"));
        chunk.truncate(got);
        xml_.addData(chunk);
    }

    unzFile zip_;
    QString name_;
    qint64& budget_;
    QXmlStreamReader xml_;
    bool open_ = false;
    bool ended_ = false;
};

bool IsStart(const QXmlStreamReader& xml, QLatin1String name) {
    return xml.tokenType() == QXmlStreamReader::StartElement && xml.name() == name;
}

bool IsEnd(const QXmlStreamReader& xml, QLatin1String name) {
    return xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == name;
}

// Walks a part to its end, handing each token to `visit`, which returns false to stop early.
template <typename Visit> void Walk(XmlPart& part, Visit visit) {
    int depth = 0;
    for (;;) {
        const QXmlStreamReader::TokenType token = part.Next();
        if (token == QXmlStreamReader::EndDocument)
            return;
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        const bool more = visit(part.xml());
        if (token == QXmlStreamReader::EndElement && --depth == 0)
            return; // the root element is closed
        if (!more)
            return;
    }
}

// "_xHHHH_" in a text stands for the character HHHH.
QString Unescape(QString text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

struct Relationship {
    QString type;
    QString target; // part name inside the archive
};

// The folder of a part name, with its trailing "/".
QString FolderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: relative to the source part's folder unless it starts
// with "/"; "." and ".." are settled. Nothing outside the archive can be named this way.
QString ResolveTarget(const QString& sourceFolder, const QString& target) {
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString joined =
        decoded.startsWith(QLatin1Char('/')) ? decoded.mid(1) : sourceFolder + decoded;
    QStringList parts;
    for (const QString& segment : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << segment;
    }
    return parts.join(QLatin1Char('/'));
}

// The relationships of a part (id -> relationship); links to outside the archive are left out.
std::map<QString, Relationship> ReadRelationships(const Archive& archive, const QString& part,
                                                  qint64& budget) {
    const QString folder = FolderOf(part);
    const QString relsName =
        folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    std::map<QString, Relationship> rels;
    if (!archive.Has(relsName))
        return rels;
    XmlPart xml(archive, relsName, budget);
    Walk(xml, [&](QXmlStreamReader& r) {
        if (IsStart(r, QLatin1String("Relationship"))) {
            const QXmlStreamAttributes a = r.attributes();
            if (a.value(QLatin1String("TargetMode"))
                    .compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
                rels[a.value(QLatin1String("Id")).toString()] = {
                    a.value(QLatin1String("Type")).toString(),
                    ResolveTarget(folder, a.value(QLatin1String("Target")).toString())};
        }
        return true;
    });
    return rels;
}

std::optional<QString> FindByType(const std::map<QString, Relationship>& rels,
                                  QLatin1String typeEnd) {
    for (const auto& [id, rel] : rels)
        if (rel.type.endsWith(typeEnd))
            return rel.target;
    return std::nullopt;
}

struct WorkbookPart {
    struct Sheet {
        QString name;
        QString relId;
    };
    std::vector<Sheet> sheets;
    int activeTab = 0;
};

// The relationship id of a sheet: the "id" attribute of the relationships namespace (transitional
// or strict).
QString RelationshipId(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == QLatin1String("id") &&
            a.namespaceUri().endsWith(QLatin1String("/relationships")))
            return a.value().toString();
    return QString();
}

WorkbookPart ReadWorkbookPart(const Archive& archive, const QString& name, qint64& budget) {
    WorkbookPart book;
    bool viewSeen = false;
    XmlPart xml(archive, name, budget);
    Walk(xml, [&](QXmlStreamReader& r) {
        if (IsStart(r, QLatin1String("workbookView")) && !viewSeen) {
            viewSeen = true;
            book.activeTab = r.attributes().value(QLatin1String("activeTab")).toInt();
        } else if (IsStart(r, QLatin1String("sheet"))) {
            book.sheets.push_back({r.attributes().value(QLatin1String("name")).toString(),
                                   RelationshipId(r.attributes())});
        }
        return true;
    });
    return book;
}

std::vector<QString> ReadSharedStrings(const Archive& archive, const QString& name, qint64& budget,
                                       qint64 maxStrings) {
    std::vector<QString> strings;
    QString current;
    int phonetic = 0; // inside a phonetic run, whose text is not part of the string
    bool inText = false;
    XmlPart xml(archive, name, budget);
    Walk(xml, [&](QXmlStreamReader& r) {
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement:
            if (r.name() == QLatin1String("si"))
                current.clear();
            else if (r.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (r.name() == QLatin1String("t"))
                inText = !phonetic;
            break;
        case QXmlStreamReader::EndElement:
            if (r.name() == QLatin1String("si")) {
                if (qint64(strings.size()) >= maxStrings)
                    Throw(WorkbookReadError::TooLarge, QStringLiteral("too many strings"));
                strings.push_back(Unescape(current));
            } else if (r.name() == QLatin1String("rPh")) {
                --phonetic;
            } else if (r.name() == QLatin1String("t")) {
                inText = false;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                current += r.text();
            break;
        default:
            break;
        }
        return true;
    });
    return strings;
}

// For each cell format (index of cellXfs) whether it shows numbers as dates or times.
std::vector<bool> ReadDateFormats(const Archive& archive, const QString& name, qint64& budget) {
    std::map<int, QString> codes;
    std::vector<int> formatIds;
    bool inCellFormats = false;
    XmlPart xml(archive, name, budget);
    Walk(xml, [&](QXmlStreamReader& r) {
        if (IsStart(r, QLatin1String("numFmt"))) {
            const QXmlStreamAttributes a = r.attributes();
            codes[a.value(QLatin1String("numFmtId")).toInt()] =
                a.value(QLatin1String("formatCode")).toString();
        } else if (IsStart(r, QLatin1String("cellXfs"))) {
            inCellFormats = true;
        } else if (IsEnd(r, QLatin1String("cellXfs"))) {
            inCellFormats = false;
        } else if (inCellFormats && IsStart(r, QLatin1String("xf"))) {
            formatIds.push_back(r.attributes().value(QLatin1String("numFmtId")).toInt());
        }
        return true;
    });
    std::vector<bool> dates;
    dates.reserve(formatIds.size());
    for (int id : formatIds) {
        auto code = codes.find(id);
        dates.push_back(IsDateFormat(id, code == codes.end() ? QString() : code->second));
    }
    return dates;
}

// "B12" -> row 12, column 2; false when it is not a cell reference inside the sheet's bounds.
bool ParseCellRef(QStringView ref, int& row, int& col) {
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxCol)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRow)
        return false;
    row = r;
    col = c;
    return true;
}

class SheetParser {
public:
    SheetParser(const std::vector<QString>& strings, const std::vector<bool>& dateFormats,
                qint64 maxCells, SheetContent& sheet)
        : strings_(strings), dateFormats_(dateFormats), maxCells_(maxCells), sheet_(sheet) {}

    bool Visit(QXmlStreamReader& r) {
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement:
            Start(r);
            break;
        case QXmlStreamReader::EndElement:
            if (r.name() == QLatin1String("sheetData"))
                return false; // nothing after the cells is needed
            End(r);
            break;
        case QXmlStreamReader::Characters:
            if (inValue_)
                value_ += r.text();
            else if (inInlineText_ && !inPhonetic_)
                inline_ += r.text();
            break;
        default:
            break;
        }
        return true;
    }

private:
    void Start(QXmlStreamReader& r) {
        const QStringView name = r.name();
        if (name == QLatin1String("row")) {
            const QStringView at = r.attributes().value(QLatin1String("r"));
            bool ok = true;
            row_ = at.isEmpty() ? row_ + 1 : at.toInt(&ok);
            if (!ok || row_ < 1 || row_ > kMaxRow)
                Throw(WorkbookReadError::Damaged, QStringLiteral("bad row number"));
            col_ = 0;
        } else if (name == QLatin1String("c")) {
            const QXmlStreamAttributes a = r.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            int row = row_;
            int col = col_ + 1;
            if (!ref.isEmpty() && !ParseCellRef(ref, row, col))
                Throw(WorkbookReadError::Damaged, QStringLiteral("bad cell reference"));
            if (row < 1 || col > kMaxCol)
                Throw(WorkbookReadError::Damaged, QStringLiteral("cell outside the sheet"));
            cellRow_ = row;
            cellCol_ = col_ = col;
            type_ = a.value(QLatin1String("t")).toString();
            style_ = a.value(QLatin1String("s")).toInt();
            hasFormula_ = hasValue_ = false;
            value_.clear();
            inline_.clear();
        } else if (name == QLatin1String("v")) {
            inValue_ = hasValue_ = true;
        } else if (name == QLatin1String("f")) {
            hasFormula_ = true;
        } else if (name == QLatin1String("is")) {
            hasValue_ = true;
        } else if (name == QLatin1String("t")) {
            inInlineText_ = true;
        } else if (name == QLatin1String("rPh")) {
            inPhonetic_ = true;
        }
    }

    void End(QXmlStreamReader& r) {
        const QStringView name = r.name();
        if (name == QLatin1String("v"))
            inValue_ = false;
        else if (name == QLatin1String("t"))
            inInlineText_ = false;
        else if (name == QLatin1String("rPh"))
            inPhonetic_ = false;
        else if (name == QLatin1String("c"))
            Store();
    }

    void Store() {
        SheetCell cell;
        const bool numeric = type_.isEmpty() || type_ == QLatin1String("n");
        if (!hasValue_ || (numeric && value_.trimmed().isEmpty())) {
            if (!hasFormula_)
                return; // a formatted empty cell
            // A formula the file holds no value for: the reader computes nothing.
            cell.kind = CellKind::Error;
            cell.text = QStringLiteral("#FORMULA");
        } else if (type_ == QLatin1String("s")) {
            bool ok = false;
            const qsizetype index = value_.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qsizetype(strings_.size()))
                Throw(WorkbookReadError::Damaged, QStringLiteral("bad shared string index"));
            cell.kind = CellKind::Text;
            cell.text = strings_[size_t(index)];
        } else if (type_ == QLatin1String("inlineStr")) {
            cell.kind = CellKind::Text;
            cell.text = Unescape(inline_);
        } else if (type_ == QLatin1String("str")) {
            cell.kind = CellKind::Text;
            cell.text = Unescape(value_);
        } else if (type_ == QLatin1String("b")) {
            cell.kind = CellKind::Boolean;
            cell.text = value_.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                               : QStringLiteral("FALSE");
        } else if (type_ == QLatin1String("e")) {
            cell.kind = CellKind::Error;
            cell.text = value_.trimmed();
        } else if (type_ == QLatin1String("d")) {
            cell.kind = CellKind::Date;
            cell.text = value_.trimmed();
        } else if (numeric) {
            cell.text = value_.trimmed();
            bool ok = false;
            cell.number = cell.text.toDouble(&ok);
            if (!ok)
                Throw(WorkbookReadError::Damaged, QStringLiteral("bad number ") + cell.text);
            const bool date =
                style_ >= 0 && size_t(style_) < dateFormats_.size() && dateFormats_[size_t(style_)];
            cell.kind = date ? CellKind::Date : CellKind::Number;
        } else {
            Throw(WorkbookReadError::Damaged, QStringLiteral("unknown cell type ") + type_);
        }
        if (++cells_ > maxCells_)
            Throw(WorkbookReadError::TooLarge, QStringLiteral("too many cells"));
        sheet_.Set(cellRow_, cellCol_, std::move(cell));
    }

    const std::vector<QString>& strings_;
    const std::vector<bool>& dateFormats_;
    const qint64 maxCells_;
    SheetContent& sheet_;
    qint64 cells_ = 0;
    int row_ = 0;
    int col_ = 0;
    int cellRow_ = 0;
    int cellCol_ = 0;
    QString type_;
    int style_ = 0;
    bool hasFormula_ = false;
    bool hasValue_ = false;
    bool inValue_ = false;
    bool inInlineText_ = false;
    bool inPhonetic_ = false;
    QString value_;
    QString inline_;
};

WorkbookReadResult Read(const QString& path, const WorkbookLimits& limits) {
    Archive archive(path);
    if (!archive.get())
        Throw(WorkbookReadError::NotAWorkbook, QStringLiteral("not a zip archive"));
    qint64 budget = limits.maxUnpackedBytes;

    const auto packageRels = ReadRelationships(archive, QString(), budget);
    const QString bookName = FindByType(packageRels, QLatin1String("/officeDocument"))
                                 .value_or(QStringLiteral("xl/workbook.xml"));
    if (!archive.Has(bookName))
        Throw(WorkbookReadError::NotAWorkbook, QStringLiteral("no workbook part"));
    const WorkbookPart book = ReadWorkbookPart(archive, bookName, budget);
    const auto bookRels = ReadRelationships(archive, bookName, budget);

    WorkbookReadResult result;
    if (book.sheets.empty())
        Throw(WorkbookReadError::Damaged, QStringLiteral("workbook without sheets"));
    const size_t active = book.activeTab >= 0 && size_t(book.activeTab) < book.sheets.size()
                              ? size_t(book.activeTab)
                              : 0;
    result.sheet.name = book.sheets[active].name;
    auto sheetRel = bookRels.find(book.sheets[active].relId);
    if (sheetRel == bookRels.end() || !archive.Has(sheetRel->second.target))
        Throw(WorkbookReadError::Damaged, QStringLiteral("active sheet part missing"));

    std::vector<QString> strings;
    if (auto name = FindByType(bookRels, QLatin1String("/sharedStrings"));
        name && archive.Has(*name))
        strings = ReadSharedStrings(archive, *name, budget, limits.maxCells);
    std::vector<bool> dateFormats;
    if (auto name = FindByType(bookRels, QLatin1String("/styles")); name && archive.Has(*name))
        dateFormats = ReadDateFormats(archive, *name, budget);

    SheetParser parser(strings, dateFormats, limits.maxCells, result.sheet);
    XmlPart sheetXml(archive, sheetRel->second.target, budget);
    Walk(sheetXml, [&](QXmlStreamReader& r) { return parser.Visit(r); });
    result.sheet.Finish();
    return result;
}

} // namespace

WorkbookReadResult ReadXlsx(const QString& path, const WorkbookLimits& limits) {
    try {
        return Read(path, limits);
    } catch (const ReadFailure& failure) {
        return Failure(failure.error, failure.detail);
    } catch (const std::bad_alloc&) {
        return Failure(WorkbookReadError::TooLarge, QStringLiteral("out of memory"));
    }
}

bool IsDateFormat(int formatId, const QString& formatCode) {
    if (formatCode.isEmpty())
        return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
               (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
    // A format code shows a date or time when it holds y, m, d, h or s outside quoted text,
    // escaped characters and bracketed options; an elapsed-time bracket ([h], [mm], [ss]) counts.
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar ch = formatCode[i];
        if (ch == QLatin1Char('"')) {
            const qsizetype close = formatCode.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i; // the next character is shown or used as padding
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = formatCode.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return false;
            static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            if (elapsed.match(formatCode.mid(i + 1, close - i - 1)).hasMatch())
                return true;
            i = close;
        } else if (QStringLiteral("yYmMdDhHsS").contains(ch)) {
            return true;
        }
    }
    return false;
}

} // namespace vlt::workbook
