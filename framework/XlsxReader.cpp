// The .xlsx reader: each part of the zip archive is inflated chunk by chunk, every unpacked byte
// counted against the limit whatever sizes the archive claims, and parsed with the SAX parser of
// orcus. (The orcus import filter itself is not used: it tells no workbook's active sheet, and it
// inflates parts to the sizes their headers claim, with no bound of ours.)

#include "framework/LargePages.h"
#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <list>
#include <map>
#include <minizip/unzip.h>
#include <new>
#include <optional>
#include <orcus/sax_parser.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vlt::workbook {

namespace {

constexpr int kMaxRow = int(kMaxSheetRow);
constexpr int kMaxCol = 16384;
constexpr int kChunk = 64 * 1024;
// What ParsePart adds after a part's bytes.
constexpr qsizetype kTailRoom = 4 + 64;

// The unpacked bytes of a part: plain bytes, not cleared, grown by copying, in large pages
// (AllocateRoom).
class PartBuffer {
public:
    PartBuffer() = default;
    ~PartBuffer() { std::free(data_); }
    PartBuffer(const PartBuffer&) = delete;
    PartBuffer& operator=(const PartBuffer&) = delete;
    char* data() { return data_; }
    qsizetype size() const { return size_; }
    qsizetype capacity() const { return capacity_; }
    // Within the capacity.
    void resize(qsizetype size) { size_ = size; }
    void append(const char* bytes, qsizetype count) {
        reserve(size_ + count);
        std::memcpy(data_ + size_, bytes, size_t(count));
        size_ += count;
    }
    void reserve(qsizetype bytes) {
        if (bytes <= capacity_)
            return;
        size_t room = size_t(bytes);
        void* grown = AllocateRoom(&room);
        if (!grown)
            throw std::bad_alloc();
        if (size_)
            std::memcpy(grown, data_, size_t(size_));
        std::free(data_);
        data_ = static_cast<char*>(grown);
        capacity_ = qsizetype(room);
    }

private:
    char* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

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

    // The inflated bytes of a part, chunk by chunk; every byte is charged to the shared budget
    // as it comes out, whatever size the archive claims for the part.
    void Inflate(const QString& name, qint64& budget, PartBuffer& data) const {
        if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK ||
            unzOpenCurrentFile(zip_) != UNZ_OK)
            Throw(WorkbookReadError::Damaged, QStringLiteral("cannot open part ") + name);
        // Read straight into the part's buffer, which is not cleared first: room for the size
        // the archive claims (within the budget) and the parser's tail, grown if it lies.
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
            data.reserve(qsizetype(std::min<quint64>(info.uncompressed_size,
                                                     quint64(std::max<qint64>(budget, 0)))) +
                         kChunk + kTailRoom);
        for (;;) {
            const qsizetype at = data.size();
            if (data.capacity() - at < kChunk + kTailRoom)
                data.reserve(std::max(data.capacity() * 2, at + kChunk + kTailRoom));
            data.resize(at + kChunk);
            const int got = unzReadCurrentFile(zip_, data.data() + at, kChunk);
            data.resize(at + std::max(got, 0));
            if (got < 0) {
                unzCloseCurrentFile(zip_);
                Throw(WorkbookReadError::Damaged, QStringLiteral("cannot inflate ") + name);
            }
            if (got == 0)
                break;
            budget -= got;
            if (budget < 0) {
                unzCloseCurrentFile(zip_);
                Throw(WorkbookReadError::TooLarge,
                      QStringLiteral("unpacked size beyond the limit"));
            }
        }
        if (unzCloseCurrentFile(zip_) != UNZ_OK)
            Throw(WorkbookReadError::Damaged, QStringLiteral("checksum of ") + name);
    }

private:
    unzFile zip_;
};

// Whether a name read from a part is `literal` (compared without a call, as the names are short).
template <size_t N> bool Is(std::string_view name, const char (&literal)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

struct Attribute {
    std::string_view prefix;
    std::string_view name;
    std::string_view value;
};

// An attribute's value as a number: 0 unless it starts with digits.
int IntOf(std::string_view v) {
    // A style number is a digit or two: read at once. Anything else as from_chars reads it.
    if (v.size() == 1 && v[0] >= '0' && v[0] <= '9')
        return v[0] - '0';
    int out = 0;
    std::from_chars(v.data(), v.data() + v.size(), out);
    return out;
}

// The attributes of the element being opened.
class Attributes {
public:
    template <size_t N> std::string_view Value(const char (&name)[N]) const {
        for (const Attribute& a : list_)
            if (Is(a.name, name) && a.prefix.empty())
                return a.value;
        return {};
    }
    template <size_t N> QString Text(const char (&name)[N]) const {
        const std::string_view v = Value(name);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    template <size_t N> int Int(const char (&name)[N]) const { return IntOf(Value(name)); }
    const std::vector<Attribute>& All() const { return list_; }

    void Clear() {
        list_.clear();
        if (!held_.empty())
            held_.clear();
    }
    void Add(const orcus::sax::parser_attribute& a) {
        std::string_view value = a.value;
        if (a.transient) { // decoded into a buffer of the parser's: keep a copy
            held_.emplace_back(a.value);
            value = held_.back();
        }
        list_.push_back({a.ns, a.name, value});
    }

private:
    std::vector<Attribute> list_;
    std::list<std::string> held_;
};

// Parses a part with the SAX parser of orcus, handing elements and text to `visitor`:
// Start(name, attributes), End(name) and Text(text, transient), names without their prefixes; a
// transient text lasts only for the call, any other as long as the part. A visitor that picks
// the attributes it wants as they come has Attribute(attribute), called for each attribute of an
// element before Start(name) for it. A document type declaration (and with it any entity of its
// own) is refused.
template <typename Visitor> class SaxHandler : public orcus::sax_handler {
    static constexpr bool kPicks = requires(Visitor & v, const orcus::sax::parser_attribute& a) {
        v.Attribute(a);
    };

public:
    SaxHandler(Visitor& visitor, const QString& part) : visitor_(visitor), part_(part) {}
    void doctype(const orcus::sax::doctype_declaration&) {
        Throw(WorkbookReadError::Damaged, QStringLiteral("document type in ") + part_);
    }
    void attribute(const orcus::sax::parser_attribute& a) {
        if constexpr (kPicks)
            visitor_.Attribute(a);
        else
            attributes_.Add(a);
    }
    void start_element(const orcus::sax::parser_element& e) {
        ++depth_;
        if constexpr (kPicks) {
            visitor_.Start(e.name);
        } else {
            visitor_.Start(e.name, attributes_);
            attributes_.Clear();
        }
    }
    void end_element(const orcus::sax::parser_element& e) {
        if (depth_ > 0 && --depth_ == 0)
            rootClosed_ = true;
        visitor_.End(e.name);
    }
    void characters(std::string_view text, bool transient) { visitor_.Text(text, transient); }
    // Whether the root element was closed; orcus stops there, and otherwise ends without an
    // error wherever the text ends.
    bool RootClosed() const { return rootClosed_; }

private:
    Visitor& visitor_;
    const QString& part_;
    Attributes attributes_;
    size_t depth_ = 0;
    bool rootClosed_ = false;
};

template <typename Visitor>
void ParsePart(const Archive& archive, const QString& name, qint64& budget, Visitor& visitor) {
    PartBuffer data;
    archive.Inflate(name, budget, data);
    if constexpr (requires { visitor.SetPartBytes(qint64()); })
        visitor.SetPartBytes(qint64(data.size()));
    // orcus's parser can step past the end it is given, and once past it reads on through
    // memory (found by fuzzing): the closing quote of an attribute value holding a reference
    // is stepped over when the part ends inside the value, and so is the end of a part whose
    // last byte closes a second reference in a text; and it stops its process on a comment
    // begun fewer than four bytes before the end. So the part is followed, inside the range the
    // parser is given, by a tail of four bytes that closes either kind of quoted value and holds
    // nothing that starts or ends a tag or a reference: the parser stops in it with an error,
    // or ends at its end with the root element still open. Zeros after the tail, which no XML
    // may hold, are what it peeks at one byte beyond (a part cut off inside a tag).
    static constexpr std::string_view kTail = "\"'\" ";
    data.append(kTail.data(), qsizetype(kTail.size()));
    const size_t size = size_t(data.size());
    data.reserve(data.size() + 64);
    std::memset(data.data() + size, 0, 64);
    data.resize(data.size() + 64);
    SaxHandler<Visitor> handler(visitor, name);
    try {
        orcus::sax_parser<SaxHandler<Visitor>> parser(data.data(), size, handler);
        parser.parse();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // orcus's own errors, and what the standard library throws inside it: a character
        // reference without digits ("&#x;") or beyond an int reaches std::stoi.
        Throw(WorkbookReadError::Damaged,
              name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    // No element can end inside the tail, so a closed root lies inside the part itself.
    if (!handler.RootClosed())
        Throw(WorkbookReadError::Damaged, name + QStringLiteral(": cut off before its end"));
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "_xHHHH_" in a text stands for the character HHHH: the text rewritten in place, read from the
// left, each escape taken whole; its new length.
quint32 UnescapeInPlace(char16_t* text, quint32 size) {
    quint32 out = 0;
    for (quint32 i = 0; i < size;) {
        if (text[i] == u'_' && i + 7 <= size && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int value = 0;
            bool hex = true;
            for (quint32 k = 2; k < 6 && hex; ++k) {
                const int d = HexDigit(text[i + k]);
                hex = d >= 0;
                value = value * 16 + d;
            }
            if (hex) {
                text[out++] = char16_t(value);
                i += 7;
                continue;
            }
        }
        text[out++] = text[i++];
    }
    return out;
}

// The UTF-8 text added to the sheet's texts, its escapes taken out.
SheetContent::TextRef AddEscapedText(SheetContent& sheet, std::string_view text) {
    const SheetContent::TextRef ref = sheet.AddUtf8(text);
    // An escape takes seven bytes: most of a sheet's texts are shorter than one.
    if (text.size() < 7 || text.find("_x") == std::string_view::npos)
        return ref;
    return sheet.ShortenLast(ref, UnescapeInPlace(sheet.TextData(ref), ref.size));
}

// The text of an element, which the parser may hand on in several pieces: one piece that lasts is
// kept as a view into the part, and only more pieces, or one that does not last, are copied.
class GatheredText {
public:
    void Clear() {
        view_ = {};
        copied_ = false;
    }
    void Add(std::string_view text, bool transient) {
        if (!copied_ && view_.empty() && !transient) {
            view_ = text;
            return;
        }
        if (!copied_) {
            held_.assign(view_);
            copied_ = true;
        }
        held_ += text;
        view_ = held_;
    }
    std::string_view View() const { return view_; }

private:
    std::string_view view_;
    std::string held_;
    bool copied_ = false;
};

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

// Collects the elements of a part that a reader wants; the rest is passed over.
struct NoText {
    void Text(std::string_view, bool) {}
    void End(std::string_view) {}
};

// The relationships of a part (id -> relationship); links to outside the archive are left out.
std::map<QString, Relationship> ReadRelationships(const Archive& archive, const QString& part,
                                                  qint64& budget) {
    const QString folder = FolderOf(part);
    const QString relsName =
        folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    struct Visitor : NoText {
        QString folder;
        std::map<QString, Relationship> rels;
        void Start(std::string_view name, const Attributes& a) {
            if (name != "Relationship")
                return;
            if (QString::fromUtf8(a.Value("TargetMode").data(),
                                  qsizetype(a.Value("TargetMode").size()))
                    .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                return;
            rels[a.Text("Id")] = {a.Text("Type"), ResolveTarget(folder, a.Text("Target"))};
        }
    } visitor;
    visitor.folder = folder;
    if (archive.Has(relsName))
        ParsePart(archive, relsName, budget, visitor);
    return visitor.rels;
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

WorkbookPart ReadWorkbookPart(const Archive& archive, const QString& name, qint64& budget) {
    struct Visitor : NoText {
        WorkbookPart book;
        bool viewSeen = false;
        void Start(std::string_view element, const Attributes& a) {
            if (Is(element, "workbookView") && !viewSeen) {
                viewSeen = true;
                book.activeTab = a.Int("activeTab");
            } else if (Is(element, "sheet")) {
                // The relationship id: the "id" attribute of the relationships namespace, the
                // only attribute of a sheet that carries a prefix.
                QString relId;
                for (const Attribute& attr : a.All())
                    if (Is(attr.name, "id") && !attr.prefix.empty())
                        relId = FromUtf8(attr.value);
                book.sheets.push_back({a.Text("name"), relId});
            }
        }
    } visitor;
    ParsePart(archive, name, budget, visitor);
    return visitor.book;
}

// The shared strings, each added once to the sheet's texts.
std::vector<SheetContent::TextRef> ReadSharedStrings(const Archive& archive, const QString& name,
                                                     qint64& budget, qint64 maxStrings,
                                                     SheetContent& sheet) {
    struct Visitor {
        SheetContent& sheet;
        std::vector<SheetContent::TextRef> strings;
        GatheredText current;
        int phonetic = 0; // inside a phonetic run, whose text is not part of the string
        bool inText = false;
        qint64 maxStrings;
        // Room for the texts at once: fewer units than the part has bytes.
        void SetPartBytes(qint64 bytes) { sheet.ReserveTexts(size_t(bytes / 2)); }
        void Start(std::string_view element, const Attributes&) {
            if (Is(element, "si"))
                current.Clear();
            else if (Is(element, "rPh"))
                ++phonetic;
            else if (Is(element, "t"))
                inText = !phonetic;
        }
        void End(std::string_view element) {
            if (Is(element, "si")) {
                if (qint64(strings.size()) >= maxStrings)
                    Throw(WorkbookReadError::TooLarge, QStringLiteral("too many strings"));
                strings.push_back(AddEscapedText(sheet, current.View()));
            } else if (Is(element, "rPh")) {
                --phonetic;
            } else if (Is(element, "t")) {
                inText = false;
            }
        }
        void Text(std::string_view text, bool transient) {
            if (inText)
                current.Add(text, transient);
        }
    } visitor{sheet, {}, {}, 0, false, maxStrings};
    ParsePart(archive, name, budget, visitor);
    return std::move(visitor.strings);
}

// For each cell format (index of cellXfs) whether it shows numbers as dates or times.
std::vector<bool> ReadDateFormats(const Archive& archive, const QString& name, qint64& budget) {
    struct Visitor {
        std::map<int, QString> codes;
        std::vector<int> formatIds;
        bool inCellFormats = false;
        void Start(std::string_view element, const Attributes& a) {
            if (Is(element, "numFmt"))
                codes[a.Int("numFmtId")] = a.Text("formatCode");
            else if (Is(element, "cellXfs"))
                inCellFormats = true;
            else if (inCellFormats && Is(element, "xf"))
                formatIds.push_back(a.Int("numFmtId"));
        }
        void End(std::string_view element) {
            if (Is(element, "cellXfs"))
                inCellFormats = false;
        }
        void Text(std::string_view, bool) {}
    } visitor;
    ParsePart(archive, name, budget, visitor);
    std::vector<bool> dates;
    dates.reserve(visitor.formatIds.size());
    for (int id : visitor.formatIds) {
        auto code = visitor.codes.find(id);
        dates.push_back(IsDateFormat(id, code == visitor.codes.end() ? QString() : code->second));
    }
    return dates;
}

// The number of a row of the sheet, given in digits only (leading zeros allowed); false for any
// other text. A digit at a time: the library's general number reading costs more than these.
bool RowNumber(std::string_view digits, int& row) {
    int r = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        r = r * 10 + (c - '0');
        if (r > kMaxRow)
            return false;
    }
    if (r < 1)
        return false;
    row = r;
    return true;
}

// "B12" -> row 12, column 2; false when it is not a cell reference inside the sheet's bounds.
bool ParseCellRef(std::string_view ref, int& row, int& col) {
    const char* p = ref.data();
    const char* const end = p + ref.size();
    int c = 0;
    // A letter of either case: its place in the alphabet below 26 (no other byte gets there).
    for (unsigned letter; p < end && (letter = unsigned((*p | 0x20) - 'a')) < 26; ++p) {
        c = c * 26 + int(letter) + 1;
        if (c > kMaxCol)
            return false;
    }
    if (p == ref.data() || p == end || !RowNumber(std::string_view(p, size_t(end - p)), row))
        return false;
    col = c;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

class SheetParser {
    enum class Type { Number, Shared, Inline, FormulaText, Boolean, Error, Date, Unknown };
    static Type TypeOf(std::string_view t) {
        if (t.empty() || Is(t, "n"))
            return Type::Number;
        if (Is(t, "s"))
            return Type::Shared;
        if (Is(t, "inlineStr"))
            return Type::Inline;
        if (Is(t, "str"))
            return Type::FormulaText;
        if (Is(t, "b"))
            return Type::Boolean;
        if (Is(t, "e"))
            return Type::Error;
        if (Is(t, "d"))
            return Type::Date;
        return Type::Unknown;
    }

public:
    SheetParser(const std::vector<SheetContent::TextRef>& strings,
                const std::vector<bool>& dateFormats, qint64 maxCells, SheetContent& sheet)
        : strings_(strings), dateFormats_(dateFormats), maxCells_(maxCells), sheet_(sheet) {}

    // The size of the unpacked part, told before it is parsed. Its texts take fewer units than
    // its bytes, most often far fewer: room for a quarter is made at once.
    void SetPartBytes(qint64 bytes) {
        partBytes_ = bytes;
        sheet_.ReserveTexts(size_t(bytes / 4));
    }

    // The attributes the sheet reads, picked as they come: each the first of its name without a
    // prefix, for the element about to start.
    void Attribute(const orcus::sax::parser_attribute& a) {
        if (done_ || !a.ns.empty())
            return;
        Picked which;
        if (a.name.size() == 1) {
            switch (a.name[0]) {
            case 'r':
                which = Picked::R;
                break;
            case 't':
                which = Picked::T;
                break;
            case 's':
                which = Picked::S;
                break;
            default:
                return;
            }
        } else if (Is(a.name, "ref")) {
            which = Picked::Ref;
        } else {
            return;
        }
        const unsigned bit = 1u << unsigned(which);
        if (picked_ & bit)
            return;
        picked_ |= bit;
        std::string_view& value = pickedValue_[size_t(which)];
        if (a.transient) { // decoded into a buffer of the parser's: keep a copy
            std::string& copy = pickedCopy_[size_t(which)];
            copy.assign(a.value);
            value = copy;
        } else {
            value = a.value;
        }
    }

    void Start(std::string_view name) {
        if (done_)
            return;
        const unsigned picked = std::exchange(picked_, 0u);
        auto value = [&](Picked which) {
            return picked & (1u << unsigned(which)) ? pickedValue_[size_t(which)]
                                                    : std::string_view();
        };
        switch (name.size()) {
        case 1:
            switch (name[0]) {
            case 'c': {
                const std::string_view ref = value(Picked::R);
                int row = row_;
                int col = col_ + 1;
                if (!ref.empty() && !ParseCellRef(ref, row, col))
                    Throw(WorkbookReadError::Damaged, QStringLiteral("bad cell reference"));
                if (row < 1 || col > kMaxCol)
                    Throw(WorkbookReadError::Damaged, QStringLiteral("cell outside the sheet"));
                inCell_ = true;
                cellRow_ = row;
                cellCol_ = col_ = col;
                type_ = TypeOf(value(Picked::T));
                style_ = IntOf(value(Picked::S));
                hasFormula_ = hasValue_ = false;
                value_.Clear();
                inline_.Clear();
                break;
            }
            case 'v':
                inValue_ = hasValue_ = true;
                break;
            case 'f':
                hasFormula_ = true;
                break;
            case 't':
                inInlineText_ = true;
                break;
            }
            break;
        case 2:
            if (Is(name, "is"))
                hasValue_ = true;
            break;
        case 3:
            if (Is(name, "row")) {
                const std::string_view at = value(Picked::R);
                int row = row_ + 1;
                if (at.empty() ? row > kMaxRow : !RowNumber(at, row))
                    Throw(WorkbookReadError::Damaged, QStringLiteral("bad row number"));
                row_ = row;
                col_ = 0;
            } else if (Is(name, "rPh")) {
                inPhonetic_ = true;
            }
            break;
        case 9:
            if (Is(name, "dimension"))
                ReserveFor(value(Picked::Ref));
            break;
        }
    }

    void End(std::string_view name) {
        if (done_)
            return;
        switch (name.size()) {
        case 1:
            if (name[0] == 'c')
                Store();
            else if (name[0] == 'v')
                inValue_ = false;
            else if (name[0] == 't')
                inInlineText_ = false;
            break;
        case 3:
            if (Is(name, "rPh"))
                inPhonetic_ = false;
            break;
        case 9:
            if (Is(name, "sheetData"))
                done_ = true; // nothing after the cells is needed
            break;
        }
    }

    void Text(std::string_view text, bool transient) {
        if (inValue_)
            value_.Add(text, transient);
        else if (inInlineText_ && !inPhonetic_)
            inline_.Add(text, transient);
    }

private:
    // Room for the cells of the sheet's stated range ("A1:I50001"), when it is sane: within the
    // cell limit, and no more cells than the part has room to write.
    void ReserveFor(std::string_view ref) {
        const size_t colon = ref.find(':');
        int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
        if (colon == std::string_view::npos ||
            !ParseCellRef(ref.substr(0, colon), firstRow, firstCol) ||
            !ParseCellRef(ref.substr(colon + 1), lastRow, lastCol) || lastRow < firstRow ||
            lastCol < firstCol)
            return;
        const qint64 cells = qint64(lastRow - firstRow + 1) * qint64(lastCol - firstCol + 1);
        constexpr qint64 kLeastCellBytes = 8; // "<c><v>1" and more
        if (cells <= maxCells_ && cells <= partBytes_ / kLeastCellBytes)
            sheet_.Reserve(cells);
    }

    SheetContent::TextRef Constant(std::optional<SheetContent::TextRef>& held, QStringView text) {
        if (!held)
            held = sheet_.AddText(text);
        return *held;
    }

    // The text just added, or the one before it in the same column when the two are the same:
    // the columns of a batch repeat (a payroll's purpose, its remark, its identity type), and
    // a text named again takes no room of its own, here or in the reader's answer. Only short
    // texts are compared, each with the last of its column.
    SheetContent::TextRef SameAsAbove(SheetContent::TextRef text) {
        if (text.size == 0 || text.size > kAboveUnits || cellCol_ < 1 ||
            size_t(cellCol_) > kAboveColumns)
            return text;
        if (above_.size() < size_t(cellCol_))
            above_.resize(size_t(cellCol_));
        Above& above = above_[size_t(cellCol_) - 1];
        const QStringView added = sheet_.TextOf(text);
        if (above.size == text.size &&
            std::equal(added.begin(), added.end(), above.units.begin())) {
            sheet_.ShortenLast(text, 0); // the text goes again
            return above.ref;
        }
        std::copy(added.begin(), added.end(), above.units.begin());
        above.size = text.size;
        above.ref = text;
        return text;
    }

    void Store() {
        // orcus does not pair the tags: an end of a cell that never started (found by fuzzing)
        // would store the previous cell again, or one at row 0.
        if (!inCell_)
            Throw(WorkbookReadError::Damaged, QStringLiteral("end of a cell that never started"));
        inCell_ = false;
        CellKind kind = CellKind::Empty;
        SheetContent::TextRef text;
        double number = 0;
        const std::string_view value = Trimmed(value_.View());
        const bool numeric = type_ == Type::Number;
        if (!hasValue_ || (numeric && value.empty())) {
            if (!hasFormula_)
                return; // a formatted empty cell
            // A formula the file holds no value for: the reader computes nothing.
            kind = CellKind::Error;
            text = Constant(formulaText_, u"#FORMULA");
        } else {
            switch (type_) {
            case Type::Shared: {
                size_t index = 0;
                const auto [end, err] =
                    std::from_chars(value.data(), value.data() + value.size(), index);
                if (err != std::errc() || end != value.data() + value.size() ||
                    index >= strings_.size())
                    Throw(WorkbookReadError::Damaged, QStringLiteral("bad shared string index"));
                kind = CellKind::Text;
                text = strings_[index];
                break;
            }
            case Type::Inline:
                kind = CellKind::Text;
                text = SameAsAbove(AddEscapedText(sheet_, inline_.View()));
                break;
            case Type::FormulaText:
                kind = CellKind::Text;
                text = SameAsAbove(AddEscapedText(sheet_, value_.View()));
                break;
            case Type::Boolean:
                kind = CellKind::Boolean;
                text =
                    Is(value, "1") ? Constant(trueText_, u"TRUE") : Constant(falseText_, u"FALSE");
                break;
            case Type::Error:
                kind = CellKind::Error;
                text = sheet_.AddUtf8(value);
                break;
            case Type::Date:
                kind = CellKind::Date;
                text = sheet_.AddUtf8(value);
                break;
            case Type::Number: {
                text = sheet_.AddUtf8(value);
                bool ok = false;
                number = sheet_.TextOf(text).toDouble(&ok);
                if (!ok)
                    Throw(WorkbookReadError::Damaged,
                          QStringLiteral("bad number ") + sheet_.TextOf(text).toString());
                const bool date = style_ >= 0 && size_t(style_) < dateFormats_.size() &&
                                  dateFormats_[size_t(style_)];
                kind = date ? CellKind::Date : CellKind::Number;
                break;
            }
            case Type::Unknown:
                Throw(WorkbookReadError::Damaged, QStringLiteral("unknown cell type"));
            }
        }
        if (++cells_ > maxCells_)
            Throw(WorkbookReadError::TooLarge, QStringLiteral("too many cells"));
        sheet_.Set(cellRow_, cellCol_, kind, text, number);
    }

    const std::vector<SheetContent::TextRef>& strings_;
    const std::vector<bool>& dateFormats_;
    const qint64 maxCells_;
    qint64 partBytes_ = 0;
    SheetContent& sheet_;
    qint64 cells_ = 0;
    bool done_ = false;
    int row_ = 0;
    int col_ = 0;
    int cellRow_ = 0;
    int cellCol_ = 0;
    Type type_ = Type::Number;
    int style_ = 0;
    bool inCell_ = false;
    bool hasFormula_ = false;
    bool hasValue_ = false;
    bool inValue_ = false;
    bool inInlineText_ = false;
    bool inPhonetic_ = false;
    GatheredText value_;
    GatheredText inline_;
    // The attributes picked for the element about to start: which (bits of Picked), and their
    // values, copied where the parser's would not last.
    enum class Picked { R, T, S, Ref, Count };
    unsigned picked_ = 0;
    std::string_view pickedValue_[size_t(Picked::Count)];
    std::string pickedCopy_[size_t(Picked::Count)];
    std::optional<SheetContent::TextRef> formulaText_, trueText_, falseText_;
    // The last short text of each of the first columns, as SameAsAbove compares them.
    static constexpr quint32 kAboveUnits = 32;
    static constexpr size_t kAboveColumns = 256;
    struct Above {
        SheetContent::TextRef ref;
        quint32 size = 0;
        std::array<QChar, kAboveUnits> units;
    };
    std::vector<Above> above_;
};

WorkbookReadResult Read(const QString& path, const WorkbookLimits& limits, SheetSink* sink) {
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
    result.sheet.HandTo(sink);
    if (book.sheets.empty())
        Throw(WorkbookReadError::Damaged, QStringLiteral("workbook without sheets"));
    const size_t active = book.activeTab >= 0 && size_t(book.activeTab) < book.sheets.size()
                              ? size_t(book.activeTab)
                              : 0;
    result.sheet.name = book.sheets[active].name;
    auto sheetRel = bookRels.find(book.sheets[active].relId);
    if (sheetRel == bookRels.end() || !archive.Has(sheetRel->second.target))
        Throw(WorkbookReadError::Damaged, QStringLiteral("active sheet part missing"));

    std::vector<SheetContent::TextRef> strings;
    if (auto name = FindByType(bookRels, QLatin1String("/sharedStrings"));
        name && archive.Has(*name))
        strings = ReadSharedStrings(archive, *name, budget, limits.maxCells, result.sheet);
    std::vector<bool> dateFormats;
    if (auto name = FindByType(bookRels, QLatin1String("/styles")); name && archive.Has(*name))
        dateFormats = ReadDateFormats(archive, *name, budget);

    SheetParser parser(strings, dateFormats, limits.maxCells, result.sheet);
    ParsePart(archive, sheetRel->second.target, budget, parser);
    result.sheet.Finish();
    return result;
}

} // namespace

WorkbookReadResult ReadXlsx(const QString& path, const WorkbookLimits& limits, SheetSink* sink) {
    try {
        return Read(path, limits, sink);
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
