/*
 * Runs any register page from its RegisterSpec. List column 0 holds the row number and columns
 * 1..n the fields, and values_ maps a column to its text and is exchanged with the edits by
 * DoDataExchange. Showing the page reloads the file. "确定" validates the record (the spec's checks,
 * then CheckMore, then encodability), writes values_ into a row, and AfterChange rebuilds the
 * index and saves the whole list. The save keeps the raw bytes of any lines past where reading
 * stopped. A register whose unread lines cannot be kept becomes read-only: EnableItems withholds
 * change buttons and SaveRegister refuses. settingUp_ silences OnRowChanged while the code itself
 * changes the list or its selection.
 */
#include "registers/RegisterDlg.h"

#include "bankdir/BankDirectory.h"
#include "framework/FileUtil.h"
#include "framework/Prompter.h"
#include "res/RegisterTemplates.h"
#include "shell/AppWindows.h"
#include "shell/SpreadsheetImport.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace vlt {

using namespace res::rg;

namespace {

// A register file larger than this is not read back whole (it cannot be a register).
constexpr qint64 kLargestRegisterFile = qint64(256) * 1024 * 1024;

// The bytes of the file from the start of its line `line` (from 1) on; lines end with CR LF.
std::optional<QByteArray> LinesFrom(const QString& path, int line) {
    // A file that cannot be read, or is over the size limit, gives no tail, and the register
    // becomes read-only.
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, kLargestRegisterFile))
        return std::nullopt;
    qsizetype at = 0;
    for (int i = 1; i < line; ++i) {
        const qsizetype end = bytes.indexOf("\r\n", at);
        if (end < 0)
            return std::nullopt;
        at = end + 2;
    }
    return bytes.mid(at);
}

// The buttons that change the register.
bool ChangesRegister(int id) {
    // EnableItems withholds exactly these on a read-only register; exit, export and select stay
    // available.
    return id == IDC_RG_ADD || id == IDC_RG_CONFIRM || id == IDC_RG_MODIFY || id == IDC_RG_CANCEL ||
           id == IDC_RG_DELETE || id == IDC_RG_IMPORT_EXCEL;
}

} // namespace

// index_ exists only when the spec supplies makeIndex; account autocompletion and the lookup on
// typing depend on it.
CRegisterDlg::CRegisterDlg(const RegisterSpec& spec, BankDirectory* directory, QWidget* parent)
    : CBaseDialog(*spec.tmpl, parent), directory_(directory), spec_(spec),
      index_(spec.makeIndex ? spec.makeIndex() : nullptr) {}

CRegisterDlg::~CRegisterDlg() = default;

CListCtrl* CRegisterDlg::List() const {
    return Item<CListCtrl>(IDC_RG_LIST);
}

QString CRegisterDlg::FilePath() const {
    return RegisterFilePath(spec_.fileName);
}

// A column never set reads as empty, and no entry is added for it.
QString CRegisterDlg::Value(int column) const {
    auto it = values_.find(column);
    return it == values_.end() ? QString() : it->second;
}

void CRegisterDlg::SetValue(int column, const QString& value) {
    values_[column] = value;
}

const RegisterField* CRegisterDlg::FieldOfColumn(int column) const {
    for (const RegisterField& f : spec_.fields) {
        if (f.column == column)
            return &f;
    }
    return nullptr;
}

// The column's caption without its "（必输）"-like note, to name the field in messages.
QString CRegisterDlg::Label(int column) const {
    if (column < 0 || column >= static_cast<int>(spec_.columns.size()))
        return QString();
    // Takes the text before the first fullwidth "（": "收款账号（必输）" gives "收款账号"; a caption without
    // one is returned whole.
    return spec_.columns[size_t(column)].caption.section(QChar(0xFF08), 0, 0);
}

bool CRegisterDlg::HasSelection() const {
    return List()->GetFirstSelectedRow() >= 0;
}

// ------------------------------------------------------------------ set-up

bool CRegisterDlg::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    // Inserting columns and ResetPage may change the selection; settingUp_ keeps that from running
    // OnRowChanged.
    settingUp_ = true;
    for (const RegisterField& f : spec_.fields) {
        if (auto* edit = Item<CEdit>(f.id))
            edit->SetLimitText(f.limit);
        else if (auto* box = Item<CComboBox>(f.id))
            box->SetLimitText(f.limit);
    }
    CListCtrl* list = List();
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    int used = 0;
    int lastShown = 0;
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
        const RegisterColumn& col = spec_.columns[c];
        list->InsertColumn(static_cast<int>(c), col.caption,
                           list->ScaledColumnWidth(col.width, Template().pointSize), col.align);
        if (col.hidden) {
            list->setColumnHidden(static_cast<int>(c), true);
            continue;
        }
        lastShown = static_cast<int>(c);
    }
    // Example: in a 600-pixel list whose shown columns before the last add up to 500, free is 96.
    // A last column of 80 then widens to 96, while one of 120 keeps its width.
    for (int c = 0; c < lastShown; ++c)
        used += list->isColumnHidden(c) ? 0 : list->GetColumnWidth(c);
    // The last column fills what is left of the list's width.
    const int free = list->width() - used - 4;
    if (free > list->GetColumnWidth(lastShown))
        list->setColumnWidth(lastShown, free);
    if (index_) {
        // A spec with makeIndex must list a field for its accountColumn: the result of
        // FieldOfColumn is dereferenced without a check.
        accountAc_.SubclassDlgItem(FieldOfColumn(spec_.accountColumn)->id, this);
        accountAc_.InitAutoComplete();
        if (!accountAc_.IsAttached())
            accountAc_.InitAutoComplete();
        accountAc_.SetModeFlags(1);
    }
    WireControls();
    accountCount = QStringLiteral("0");
    ResetPage(true);
    settingUp_ = false;
    return true;
}

void CRegisterDlg::WireControls() {
    auto button = [this](int id, auto handler) {
        if (auto* b = Item<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button(IDC_RG_ADD, &CRegisterDlg::OnBnClickedAdd);
    button(IDC_RG_CONFIRM, &CRegisterDlg::OnBnClickedConfirm);
    button(IDC_RG_MODIFY, &CRegisterDlg::OnBnClickedModify);
    button(IDC_RG_CANCEL, &CRegisterDlg::OnBnClickedCancel);
    button(IDC_RG_DELETE, &CRegisterDlg::OnBnClickedDelete);
    button(IDC_RG_EXIT, &CRegisterDlg::OnBnClickedExit);
    button(IDC_RG_IMPORT_EXCEL, &CRegisterDlg::OnBnClickedImportExcel);
    button(IDC_RG_EXPORT_EXCEL, &CRegisterDlg::OnBnClickedExportExcel);
    button(IDC_RG_SELECT, &CRegisterDlg::OnBnClickedSelect);
    button(IDC_RG_QUERY, &CRegisterDlg::OnBnClickedQuery);
    connect(List()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!settingUp_)
            OnRowChanged();
    });
    if (auto* box = Item<CComboBox>(spec_.bankNameCombo)) {
        // Only a choice looks the number up: the box also reports as chosen an entry whose text
        // the clerk typed, which is no choice.
        connect(box, &QComboBox::activated, this, [this](int index) {
            // bankNameTyped_ is set by any edit of the text and cleared by a drop-down or an arrow
            // key in eventFilter, so only a pick from the list looks the bank number up.
            if (!bankNameTyped_)
                OnBankNameChosen(index);
        });
        connect(box->Edit(), &CEdit::userChanged, this, [this] { bankNameTyped_ = true; });
        connect(box, &CComboBox::dropDown, this, [this, box] {
            bankNameTyped_ = false;
            // The bank names are fetched only when the box is empty at a drop-down; a focus-in
            // refreshes them in eventFilter.
            if (box->GetCount() == 0)
                FillBankNames();
        });
    }
}

void CRegisterDlg::DoDataExchange(CDataExchange& dx) {
    // Every field's value_ entry is exchanged in both directions. The count is only shown, never
    // read back.
    for (const RegisterField& f : spec_.fields)
        DDX_Text(dx, f.id, values_[f.column]);
    if (!dx.Saving())
        DDX_Text(dx, IDC_RG_COUNT, accountCount);
}

bool CRegisterDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* box = spec_.bankNameCombo ? Item<CComboBox>(spec_.bankNameCombo) : nullptr;
    if (box && (watched == box || watched == box->lineEdit())) {
        if (event->type() == QEvent::FocusIn) {
            // Not when the focus comes back from the box's own list.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                FillBankNames();
        } else if (event->type() == QEvent::KeyPress) {
            // The arrow keys move the box's selection: a choice.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                key == Qt::Key_PageDown)
                bankNameTyped_ = false;
        }
    }
    return CBaseDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ control states

void CRegisterDlg::DisableRegisterControls() {
    for (const RegisterField& f : spec_.fields)
        EnableItem(f.id, false);
    for (int id : spec_.inputExtras)
        EnableItem(id, false);
    for (int id : {IDC_RG_ADD, IDC_RG_CONFIRM, IDC_RG_MODIFY, IDC_RG_CANCEL, IDC_RG_DELETE,
                   IDC_RG_IMPORT_EXCEL, IDC_RG_EXPORT_EXCEL})
        EnableItem(id, false);
}

void CRegisterDlg::EnableInputBlock() {
    for (const RegisterField& f : spec_.fields)
        EnableItem(f.id, true);
    for (int id : spec_.inputExtras)
        EnableItem(id, true);
}

// Enables the controls, but never a button that changes a register that could not be read, nor
// "修改" without a row to modify.
void CRegisterDlg::EnableItems(std::initializer_list<int> ids) {
    for (int id : ids) {
        // Example: on a read-only register, EnableItems({IDC_RG_ADD, IDC_RG_EXIT}) enables only
        // "退出".
        if (readOnly_ && ChangesRegister(id))
            continue;
        if (id == IDC_RG_MODIFY && !HasSelection())
            continue;
        if (id == IDC_RG_LIST)
            List()->setEnabled(true);
        else
            EnableItem(id, true);
    }
}

void CRegisterDlg::ClearFields() {
    // Column 0, the row number, is never kept in values_, so the loop starts at 1.
    for (size_t c = 1; c < spec_.columns.size(); ++c)
        values_[static_cast<int>(c)].clear();
    // No bank chosen either.
    if (auto* box = spec_.bankNameCombo ? Item<CComboBox>(spec_.bankNameCombo) : nullptr) {
        // The blocker keeps the cleared choice from reaching any handler connected to the box's
        // signals.
        QSignalBlocker block(box);
        box->setCurrentIndex(-1);
    }
}

void CRegisterDlg::ResetPage(bool clearInputs) {
    (void)clearInputs;
    DisableRegisterControls();
    EnableItems({IDC_RG_ADD, IDC_RG_IMPORT_EXCEL, IDC_RG_LIST});
    if (List()->GetItemCount() > 0) {
        // An empty register has nothing to modify or export.
        if (spec_.resetOffersModify)
            EnableItems({IDC_RG_MODIFY, IDC_RG_EXPORT_EXCEL});
        EnableItems({IDC_RG_DELETE});
        List()->setFocus();
    } else {
        ClearFields();
        accountCount = QStringLiteral("0");
        UpdateData(false);
    }
}

// ------------------------------------------------------------------ the file

void CRegisterDlg::OnShowWindow(bool show) {
    // Hiding ends selection mode. Showing reloads the file each time, which discards any input not
    // yet confirmed.
    if (!show) {
        SetSelectionMode(false);
        return;
    }
    LoadRegister();
}

void CRegisterDlg::LoadRegister() {
    CListCtrl* list = List();
    settingUp_ = true;
    list->DeleteAllItems();
    unreadTail_.clear();
    // Each load starts writable with no tail; only this read can make the register read-only
    // again.
    readOnly_ = false;
    registerModifyMode = false;
    // The file's fields exclude the row-number column; the read stops at kRegisterRowLimit and
    // also accepts lines of the spec's older field count.
    const int fieldCount = static_cast<int>(spec_.columns.size()) - 1;
    const RegisterFileRead read = ReadRegisterFile(FilePath(), fieldCount, FieldRule::Exact,
                                                   kRegisterRowLimit, spec_.olderFieldCount);
    std::vector<QStringList> rows;
    rows.reserve(read.rows.size());
    for (const QStringList& fields : read.rows) {
        // Rows are numbered from 1 in file order and then handed to the subclass to normalize.
        QStringList cells{QString::number(rows.size() + 1)};
        cells += fields;
        NormalizeLoadedRow(cells);
        rows.push_back(std::move(cells));
    }
    list->AppendRows(std::move(rows));
    // After an incomplete read that is not Unreadable, the raw bytes from the stopping line on are
    // kept for SaveRegister to write back. Without them, saving would drop those lines, so the
    // register becomes read-only instead.
    if (!read.Complete()) {
        std::optional<QByteArray> tail;
        if (read.stop != RegisterReadStop::Unreadable)
            tail = LinesFrom(FilePath(), read.stopLine);
        if (tail)
            unreadTail_ = *tail;
        else
            readOnly_ = true;
    }
    RebuildIndex();
    loaded_ = true;
    ClearFields();
    accountCount = QString::number(list->GetItemCount());
    UpdateData(false);
    settingUp_ = false;

    // Messages come only after settingUp_ is cleared and the page shows the loaded rows.
    ReportFailure(this, RegisterReadOutcome(read));
    if (readOnly_)
        MessageBox(this, QStringLiteral("无法读取名册文件“%1”，名册只能查看，不能修改。")
                             .arg(QString::fromUtf8(spec_.fileName)));

    DisableRegisterControls();
    EnableItem(IDC_RG_SELECT, false);
    if (list->GetItemCount() > 0)
        EnableItems({IDC_RG_ADD, IDC_RG_MODIFY, IDC_RG_DELETE, IDC_RG_EXIT, IDC_RG_IMPORT_EXCEL,
                     IDC_RG_EXPORT_EXCEL});
    else
        EnableItems({IDC_RG_ADD, IDC_RG_EXIT, IDC_RG_IMPORT_EXCEL});
    // While serving a page, every control that changes the register is disabled and only "选择" is
    // left enabled.
    if (SelectionMode()) {
        DisableRegisterControls();
        EnableItem(IDC_RG_SELECT, true);
    }
}

// Only rows the index accepts get an autocomplete entry, so the two always hold the same accounts.
void CRegisterDlg::RebuildIndex() {
    if (!index_)
        return;
    index_->Clear();
    accountAc_.RemoveAllEntries();
    const int fieldCount = static_cast<int>(spec_.columns.size()) - 1;
    CListCtrl* list = List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
        // mid drops the row number, so field i sits at index i - 1, as Lookup's result is read in
        // OnAccountKey.
        const QStringList fields = list->GetRowTexts(r).mid(1, fieldCount);
        if (index_->Insert(fields))
            accountAc_.AddEntry(fields.at(spec_.accountColumn - 1));
    }
}

bool CRegisterDlg::SaveRegister() {
    // A cleared register (loaded_ false) is never saved, so an emptied list cannot overwrite the
    // file before a reload.
    if (readOnly_ || !loaded_)
        return false;
    CListCtrl* list = List();
    const int fieldCount = static_cast<int>(spec_.columns.size()) - 1;
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(list->GetItemCount()));
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows.push_back(list->GetRowTexts(r).mid(1, fieldCount));
    RecordFault fault;
    // If any row cannot be encoded, the whole save fails and the file is left as it was.
    std::optional<QByteArray> bytes = EncodeRecords(rows, &fault);
    if (!bytes)
        return false;
    // The unread tail follows the re-encoded rows, so lines past a bad line survive each save.
    bytes->append(unreadTail_);
    return WriteFileAtomic(FilePath(), *bytes);
}

bool CRegisterDlg::ExportText(CListCtrl* list, const QString& name, bool askFileName) {
    // Writing this list to its own file without asking goes through SaveRegister, which keeps the
    // tail and the read-only rule.
    if (!askFileName && list == List() && name == FilePath())
        return SaveRegister();
    return CBaseDialog::ExportText(list, name, askFileName);
}

// Runs after every change: the index, the count and then the file. A failed save is only reported;
// the list keeps the change.
void CRegisterDlg::AfterChange() {
    RebuildIndex();
    accountCount = QString::number(List()->GetItemCount());
    UpdateData(false);
    if (!SaveRegister())
        MessageBox(this, QStringLiteral("保存文件失败！"));
}

void CRegisterDlg::ClearRegister() {
    settingUp_ = true;
    List()->DeleteAllItems();
    settingUp_ = false;
    // With loaded_ false, SaveRegister refuses until the next LoadRegister.
    loaded_ = false;
    RebuildIndex();
    ClearFields();
    accountCount = QStringLiteral("0");
    UpdateData(false);
}

int CRegisterDlg::CanLeavePage() {
    // Without saveOnLeave, leaving neither saves nor clears. Both paths return 0.
    if (!spec_.saveOnLeave)
        return 0;
    if (loaded_ && !readOnly_ && !SaveRegister())
        MessageBox(this, QStringLiteral("保存文件失败！"));
    ClearRegister();
    ResetPage(true);
    return 0;
}

// ------------------------------------------------------------------ the record

bool CRegisterDlg::ValidateRecord(int lineNo, bool fromImport) {
    (void)lineNo;
    // A keyed record is read from the controls; an imported one is checked on its values alone,
    // which the controls show once the import is done.
    if (!fromImport)
        UpdateData(true);
    // Stored as the pages take them: without leading and trailing blanks.
    for (const RegisterField& f : spec_.fields)
        TrimSpacesOf(&values_[f.column]);
    // The trimmed values are shown back in the controls before any check can fail.
    if (!fromImport)
        UpdateData(false);
    CListCtrl* list = List();
    // -1 when adding, so uniqueness then compares against every row.
    const int modified = registerModifyMode ? list->GetFirstSelectedRow() : -1;
    for (const RegisterCheck& c : spec_.checks) {
        const QString& value = values_[c.column];
        bool failed = false;
        switch (c.kind) {
        case RegisterCheck::Required:
            failed = value.isEmpty();
            break;
        case RegisterCheck::Digits:
            failed = !IsAllDigits(value);
            break;
        case RegisterCheck::Unique:
            // A modified row may keep the text it has; it may not take another row's.
            if (modified >= 0 && list->GetItemText(modified, c.column) == value)
                break;
            // Example: modifying row 2 while keeping its account passes. Changing it to row 5's
            // account fails, and so does adding any account already in the list.
            for (int r = 0; r < list->GetItemCount() && !failed; ++r)
                failed = r != modified && list->GetItemText(r, c.column) == value;
            break;
        }
        if (failed) {
            MessageBox(this, c.message);
            return false;
        }
    }
    // CheckMore runs only after the spec's checks pass, and encodability is tested last.
    return CheckMore() && CheckFieldCharacters();
}

// Refuses a record that cannot be a line of the register file: a field holding "|", a line
// break, a NUL or a character GBK cannot hold, or a line longer than the file allows.
bool CRegisterDlg::CheckFieldCharacters() {
    // The trial line holds columns 1..n, so fault.field 0 is column 1, hence Label(fault.field +
    // 1).
    QStringList line;
    for (size_t c = 1; c < spec_.columns.size(); ++c)
        line << values_[static_cast<int>(c)];
    RecordFault fault;
    if (EncodeRecords({line}, &fault))
        return true;
    const QString field = Label(fault.field + 1);
    switch (fault.kind) {
    case RecordFault::Separator:
    case RecordFault::LineBreak:
        MessageBox(this, field + QStringLiteral("不能包含“|”或换行符"));
        break;
    case RecordFault::Nul:
        MessageBox(this, field + QStringLiteral("不能包含空字符"));
        break;
    case RecordFault::NotAnsi:
        MessageBox(this, field + QStringLiteral("含有无法保存的字符“%1”").arg(fault.badChar));
        break;
    // Any other fault kind is reported as a record too long for the file.
    default:
        MessageBox(this, QStringLiteral("名册信息过长，无法保存到名册文件"));
        break;
    }
    return false;
}

void CRegisterDlg::StoreRecordInRow(CListCtrl* list, int row) {
    // The values as checked: "确定" has read the controls, an import set the values.
    for (size_t c = 1; c < spec_.columns.size(); ++c)
        list->SetItemText(row, static_cast<int>(c), values_[static_cast<int>(c)]);
}

void CRegisterDlg::SetField(int index, const QString& value) {
    // Example: index 0 sets column 1. An index of the column count minus one or more, or a
    // negative one, is ignored.
    const int column = index + 1;
    if (column >= 1 && column < static_cast<int>(spec_.columns.size()))
        values_[column] = value;
}

void CRegisterDlg::LoadRow(int row) {
    CListCtrl* list = List();
    // Every field column of the row is copied into values_ and then shown in the controls.
    for (size_t c = 1; c < spec_.columns.size(); ++c)
        values_[static_cast<int>(c)] = list->GetItemText(row, static_cast<int>(c));
    UpdateData(false);
}

// ------------------------------------------------------------------ buttons

void CRegisterDlg::OnBnClickedAdd() {
    DisableRegisterControls();
    ClearFields();
    registerModifyMode = false;
    UpdateData(false);
    EnableItems({IDC_RG_CONFIRM, IDC_RG_CANCEL});
    EnableInputBlock();
    // The focus goes to the spec's first field, if there is one.
    if (!spec_.fields.empty())
        if (QWidget* first = GetDlgItem(spec_.fields.front().id))
            first->setFocus();
}

void CRegisterDlg::OnBnClickedModify() {
    if (!HasSelection())
        return;
    DisableRegisterControls();
    registerModifyMode = true;
    EnableItems({IDC_RG_CONFIRM, IDC_RG_CANCEL, IDC_RG_LIST});
    EnableInputBlock();
}

void CRegisterDlg::OnBnClickedConfirm() {
    if (!ValidateRecord(0, false))
        return;
    CListCtrl* list = List();
    // Suppresses OnRowChanged while the row is inserted and selected, which would otherwise reload
    // the fields over the confirmed values.
    settingUp_ = true;
    if (registerModifyMode) {
        const int row = list->GetFirstSelectedRow();
        // In modify mode with no selected row nothing is stored, and the edit state stays as it
        // was.
        if (row < 0) {
            settingUp_ = false;
            return;
        }
        StoreRecordInRow(list, row);
    } else {
        const int count = list->GetItemCount();
        // Example: with 3 rows, the new row goes to index 3 and is numbered "4".
        const int row = list->InsertItem(count, QString::number(count + 1));
        StoreRecordInRow(list, row);
        // A row left selected would not be the row the fields show.
        list->SelectRow(spec_.selectAddedRow ? row : -1, true);
    }
    settingUp_ = false;
    registerModifyMode = false;
    DisableRegisterControls();
    EnableItems({IDC_RG_ADD, IDC_RG_MODIFY, IDC_RG_DELETE, IDC_RG_EXIT, IDC_RG_IMPORT_EXCEL,
                 IDC_RG_EXPORT_EXCEL});
    list->setFocus();
    // The index, count and file are updated only after the row is in the list.
    AfterChange();
}

void CRegisterDlg::OnBnClickedCancel() {
    const bool wasModifying = registerModifyMode;
    ResetPage(false);
    // After a modify, the change buttons come back even where ResetPage withholds "修改" and export.
    if (wasModifying)
        EnableItems(
            {IDC_RG_ADD, IDC_RG_MODIFY, IDC_RG_DELETE, IDC_RG_IMPORT_EXCEL, IDC_RG_EXPORT_EXCEL});
    registerModifyMode = false;
    // The fields show the selected row again, not what was given up.
    const int row = List()->GetFirstSelectedRow();
    if (row >= 0) {
        LoadRow(row);
    } else {
        ClearFields();
        UpdateData(false);
    }
    List()->setFocus();
}

void CRegisterDlg::OnBnClickedDelete() {
    CListCtrl* list = List();
    if (!HasSelection())
        return;
    // Suppresses OnRowChanged while the row is removed; the single call at the end replaces it.
    settingUp_ = true;
    const int result = DeleteRegisterRow(this, list, FilePath());
    settingUp_ = false;
    if (result == -1)
        return; // No: the row, the map and the file are as they were
    RebuildIndex();
    accountCount = QString::number(list->GetItemCount());
    UpdateData(false);
    // ResetPage is called with the count already updated, so its empty-list branch sees the rows
    // that remain.
    ResetPage(true);
    // The row that took the deleted one's place is selected: as if the clerk had chosen it.
    if (HasSelection())
        OnRowChanged();
}

void CRegisterDlg::OnBnClickedImportExcel() {
    registerModifyMode = false;
    ResetPage(false);
    CListCtrl* list = List();
    QString count, total;
    settingUp_ = true;
    const int result =
        ImportExcel(this, list, 0, &count, &total, spec_.excelWithRowNumber, spec_.accountColumn);
    settingUp_ = false;
    // A negative result leaves the page as ResetPage set it, and nothing is saved.
    if (result < 0)
        return;
    DisableRegisterControls();
    EnableItems({IDC_RG_ADD, IDC_RG_IMPORT_EXCEL, IDC_RG_LIST, IDC_RG_MODIFY, IDC_RG_DELETE,
                 IDC_RG_EXPORT_EXCEL});
    if (const int row = list->GetFirstSelectedRow(); row >= 0)
        LoadRow(row);
    AfterChange();
}

void CRegisterDlg::OnBnClickedExportExcel() {
    CListCtrl* list = List();
    bool done;
    // With the row number, every caption including "序号" becomes a header, matching the columns
    // written.
    if (spec_.excelWithRowNumber) {
        QStringList headers;
        for (const RegisterColumn& c : spec_.columns)
            headers << c.caption;
        done = ExportExcelGeneric(list, spec_.excelName, static_cast<int>(headers.size()), headers,
                                  true);
    } else {
        done = ExportExcel(list, spec_.excelName);
    }
    if (!done)
        MessageBox(this, QStringLiteral("导出Excel文件失败"));
}

void CRegisterDlg::OnBnClickedSelect() {
    // registerContainer_ is set only while serving a page's request; otherwise "选择" does nothing.
    if (registerContainer_)
        registerContainer_->AcceptRegisterSelection(List());
}

void CRegisterDlg::OnBnClickedExit() {
    if (MessageBox(this, QStringLiteral("确定退出到欢迎界面？"), QStringLiteral("行内往来"),
                   Buttons::OkCancel, Icon::Question) == Answer::Ok)
        PostSwitchPage(PAGE_WELCOME);
}

void CRegisterDlg::OnRowChanged() {
    // In selection mode the page is not reset, so only "选择" stays enabled; the fields still show
    // the row.
    if (!SelectionMode()) {
        registerModifyMode = false; // another row: whatever was being modified is given up
        ResetPage(false);
        EnableItems({IDC_RG_MODIFY, IDC_RG_DELETE, IDC_RG_EXPORT_EXCEL});
    }
    if (const int row = List()->GetFirstSelectedRow(); row >= 0)
        LoadRow(row);
}

// ------------------------------------------------------------------ look-ups

LRESULT CRegisterDlg::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    // Reacts only to a key pressed in the attached account control of a register with an index.
    if (message == WM_KEYDOWN && index_ && accountAc_.IsAttached() &&
        wParam == accountAc_.ControlId())
        OnAccountKey();
    return CBaseDialog::OnMessage(message, wParam, lParam);
}

void CRegisterDlg::OnAccountKey() {
    UpdateData(true);
    const QString account = values_[spec_.accountColumn];
    if (account.isEmpty() || !index_)
        return;
    // An unknown account empties the other fields.
    const std::optional<QStringList> found = index_->Lookup(TrimSpaces(account));
    for (const RegisterField& f : spec_.fields) {
        if (f.column != spec_.accountColumn)
            values_[f.column] = found ? found->value(f.column - 1) : QString();
    }
    UpdateData(false);
}

void CRegisterDlg::FillBankNames() {
    auto* box = Item<CComboBox>(spec_.bankNameCombo);
    // Without a box or a directory, nothing is filled.
    if (!box || !directory_)
        return;
    QStringList names;
    ReportFailure(this, directory_->GetBankNames(names));
    ReplaceComboEntries(box, names);
}

void CRegisterDlg::OnBankNameChosen(int index) {
    auto* box = Item<CComboBox>(spec_.bankNameCombo);
    // A choice of no entry, or of an empty name, leaves the bank number unchanged.
    if (!box || !directory_ || index < 0)
        return;
    UpdateData(true);
    const QString bankName = box->GetLBText(index);
    if (bankName.isEmpty())
        return;
    // The number is written straight into the bank-number column's value and then shown; a failed
    // lookup is reported.
    ReportFailure(this, directory_->GetBankNoByName(bankName, values_[spec_.bankNoColumn]));
    UpdateData(false);
}

} // namespace vlt
