#pragma once
// A payee register under test: shown in a window of its own over a temporary program directory,
// driven through its controls as a clerk drives it, with a small bank directory of its own.

#include "bankdir/BankDirectory.h"
#include "bankdir/DialogTestUtil.h" // PrintTo(QString), Choose
#include "framework/Codec.h"
#include "framework/Controls.h"
#include "framework/WorkbookWriter.h"
#include "registers/RegisterDlg.h"
#include "res/RegisterTemplates.h"
#include "support/BatchPageFixture.h" // TypeInto, ClickRow, SwitchSpy
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

namespace vlt::test {

// Three banks by name and number; the lookups the registers do not use answer nothing.
class TestBankDirectory : public BankDirectory {
public:
    std::map<QString, QString> banks{{QStringLiteral("中国银行"), QStringLiteral("104100000004")},
                                     {QStringLiteral("交通银行"), QStringLiteral("301290000007")},
                                     {QStringLiteral("农业银行"), QStringLiteral("103100000026")}};
    int nameQueries = 0;
    // What the bank lookups give when set: a database that fails.
    std::optional<Outcome> failure;

    Outcome GetBankNames(QStringList& names) override {
        ++nameQueries;
        if (failure)
            return *failure;
        for (const auto& [name, no] : banks)
            names << name;
        return {};
    }
    Outcome GetBankNoByName(const QString& name, QString& no) override {
        if (failure)
            return *failure;
        if (auto it = banks.find(name); it != banks.end())
            no = it->second;
        return {};
    }
    Outcome GetBankNameByNo(const QString&, QString&) override { return {}; }
    Outcome GetApsProvinceNames(QStringList&) override { return {}; }
    Outcome GetApsCityNames(const QString&, QStringList&) override { return {}; }
    Outcome GetApsBankNames(QStringList&) override { return {}; }
    Outcome GetApsBranchNames(const QString&, const QString&, QStringList&) override { return {}; }
    Outcome GetApsBranchNo(const QString&, QString&) override { return {}; }
    Outcome GetApsBranches(const QString&, const QString&, std::vector<ApsBranch>&) override {
        return {};
    }
    Outcome GetSameCityBankNames(QStringList&) override { return {}; }
    Outcome GetClearingBankNames(const QString&, QStringList&) override { return {}; }
    Outcome GetClearingHouseInfo(const QString&, QString&, QString&, QString&) override {
        return {};
    }
    Outcome GetClearingBanks(const QString&, std::vector<ClearingBank>&) override { return {}; }
};

struct WithTestBankDirectory {
    TestBankDirectory directory;
};
// A page built over a bank directory of its own (made first, gone last).
template <class Page> class OverTestBankDirectory : private WithTestBankDirectory, public Page {
public:
    OverTestBankDirectory() : Page(directory) {}
    TestBankDirectory& Directory() { return directory; }
};

// A register line of its fields: each followed by "|", the line ended by CR LF.
inline QString RegisterLine(const QStringList& fields) {
    return fields.join('|') + QStringLiteral("|\r\n");
}

// The rows of a list, every column.
inline std::vector<QStringList> Rows(const CListCtrl* list) {
    std::vector<QStringList> rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows.push_back(list->GetRowTexts(r));
    return rows;
}

// One register in a shown window. The register is created at once and shown by Show(), so
// that a test writes its files first.
class RegisterHarness {
public:
    explicit RegisterHarness(std::function<CRegisterDlg*(QWidget*, BankDirectory&)> make) {
        host_ = std::make_unique<QWidget>();
        host_->resize(1000, 760);
        reg = make(host_.get(), banks);
        reg->Create(host_.get());
        host_->show();
        QApplication::setActiveWindow(host_.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    ~RegisterHarness() { host_.reset(); }

    void Show() { reg->ShowWindow(true); }
    void Hide() { reg->ShowWindow(false); }

    QWidget* W(int id) const { return reg->GetDlgItem(id); }
    bool Enabled(int id) const { return W(id)->isEnabled(); }
    void Click(int id) {
        ASSERT_TRUE(W(id)) << id;
        ASSERT_TRUE(W(id)->isEnabled()) << id;
        QTest::mouseClick(W(id), Qt::LeftButton);
    }
    // Replaces the text of an edit or an editable combo box by typing.
    void Type(int id, const QString& text) {
        QWidget* w = W(id);
        ASSERT_TRUE(w) << id;
        if (auto* box = qobject_cast<CComboBox*>(w)) {
            box->setFocus();
            box->lineEdit()->clear();
            w = box->lineEdit();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setFocus();
            edit->clear();
        }
        TypeInto(w, text);
    }
    QString Text(int id) const {
        if (auto* l = qobject_cast<QLabel*>(W(id)))
            return l->text();
        return reg->GetDlgItemText(id);
    }
    bool Checked(int id) const { return qobject_cast<QAbstractButton*>(W(id))->isChecked(); }
    // '1' for each enabled control, '0' for each disabled one, in the order given.
    QString States(std::initializer_list<int> ids) const {
        QString s;
        for (int id : ids)
            s += Enabled(id) ? '1' : '0';
        return s;
    }
    // "新增", then the fields typed in (by control id), then "确定".
    void Add(const std::vector<std::pair<int, QString>>& fields) {
        Click(res::rg::IDC_RG_ADD);
        for (const auto& [id, text] : fields)
            Type(id, text);
        Click(res::rg::IDC_RG_CONFIRM);
    }
    CListCtrl* List() const { return reg->List(); }
    void Select(int row) { ClickRow(List(), row); }

    // The register file's text (GBK decoded).
    QString File() const { return FileText(QString::fromUtf8(reg->Spec().fileName)); }
    QString FileText(const QString& name) const { return FromAnsiLossy(dir.Read(name)); }
    void WriteFile(const QString& text) const {
        dir.Write(QString::fromUtf8(reg->Spec().fileName), Gbk(text));
    }

    // A workbook of one sheet of these rows in the program directory; gives its path.
    QString WriteBook(const QString& name, std::vector<QStringList> rows) const {
        WorkbookSheet sheet;
        sheet.name = QStringLiteral("Sheet1");
        sheet.rows = std::move(rows);
        const QString path = dir.File(name);
        EXPECT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Ok);
        return path;
    }

    TempProgramDir dir;
    TestBankDirectory banks;
    CRegisterDlg* reg = nullptr;

private:
    std::unique_ptr<QWidget> host_;
};

} // namespace vlt::test
