// The bank fields of a page over a real bank directory, worked through their controls.

#include "batchpage/BankFields.h"

#include "bankdir/BankDirTestUtil.h"
#include "bankdir/DialogTestUtil.h"
#include "bankdir/VeltraneDoc.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "support/BatchPageFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace vlt {
namespace {

enum : int { kAccount = 3001, kNameBox = 3002, kNumber = 3003, kAmount = 3004 };

const DialogTemplate& HostTemplate() {
    static const DialogTemplate t{9001,
                                  300,
                                  120,
                                  "",
                                  9,
                                  {{kAccount, Ctl::Edit, 10, 10, 150, 14},
                                   {kNameBox, Ctl::ComboDrop, 10, 30, 150, 100, "", Sort},
                                   {kNumber, Ctl::Edit, 10, 50, 150, 14},
                                   {kAmount, Ctl::Edit, 10, 70, 150, 14}}};
    return t;
}

// A page with the two bank fields: its members follow the controls through the data exchange,
// and the commit notices of its auto-complete boxes go to the bank fields.
class BankPage : public CDialog {
public:
    BankPage(BankDirectory* directory, const CBankFields::Layout& layout)
        : CDialog(HostTemplate()), fields(this, directory, layout) {}

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN)
            handled.push_back(fields.OnCommit(static_cast<int>(wParam)));
        return CDialog::OnMessage(message, wParam, lParam);
    }

    QString bankName, bankNo, account;
    CBankFields fields;
    std::vector<bool> handled;

protected:
    bool OnInitDialog() override {
        fields.Attach();
        return true;
    }
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, kAccount, account);
        DDX_Text(dx, kNameBox, bankName);
        DDX_Text(dx, kNumber, bankNo);
    }
};

const CBankFields::Layout kBothFields{kNameBox, kNumber, true, true};
const CBankFields::Layout kNameBoxOnly{kNameBox, kNumber, false, false};

class BankFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OpenBankDatabase().Ok());
        Replace("001|甲银行\n002|乙银行\n003|甲银行\n|丙银行\n004\n005|丁银行\n");
    }
    // The directory's banks replaced as an update replaces them.
    void Replace(const QByteArray& banks) {
        test::WriteTaggedBankFiles(dir.Path(), QStringLiteral("t"));
        dir.Write("banknamenumber.txt", banks);
        QString error;
        ASSERT_TRUE(doc.ReplaceBankTables(test::BankFilesIn(dir.Path()), &error))
            << error.toStdString();
    }
    void Open(const CBankFields::Layout& layout) {
        page = std::make_unique<BankPage>(&doc, layout);
        ASSERT_TRUE(page->Create(nullptr));
        page->ShowWindow(true);
        test::ShowActive(*page);
    }
    CComboBox* NameBox() const { return page->Item<CComboBox>(kNameBox); }
    CEdit* Number() const { return page->Item<CEdit>(kNumber); }
    // Sets what a register fill or a selected row puts into the fields.
    void Fill(const QString& name, const QString& number) {
        page->bankName = name;
        page->bankNo = number;
        page->UpdateData(false);
    }
    // The fields as the page's members hold them, after reading the controls.
    QStringList Fields() {
        page->UpdateData(true);
        return {page->bankName, page->bankNo};
    }
    void TabInto(QWidget* w) { w->setFocus(Qt::TabFocusReason); }
    void TypeOver(QWidget* w, const QString& text) {
        TabInto(w);
        if (auto* box = qobject_cast<CComboBox*>(w)) {
            box->lineEdit()->clear();
            w = box->lineEdit();
        } else {
            static_cast<QLineEdit*>(w)->clear();
        }
        test::TypeInto(w, text);
    }

    test::TempProgramDir dir;
    test::ScriptedPrompter prompter;
    CVeltraneDoc doc;
    std::unique_ptr<BankPage> page;
};

TEST_F(BankFieldsTest, EnteringTheFieldsOffersTheDirectoryAndLeavesWhatTheyHold) {
    Open(kBothFields);
    Fill("甲银行", "001");
    // Tabbing through both fields, as after a fill from the register.
    TabInto(NameBox());
    TabInto(Number());
    TabInto(page->GetDlgItem(kAmount));
    EXPECT_EQ(Fields(), (QStringList{"甲银行", "001"}));
    // Each name once and no empty one, sorted by the box; the numbers to complete from.
    EXPECT_EQ(test::Entries(NameBox()), (QStringList{"丙银行", "丁银行", "甲银行", "乙银行"}));
    EXPECT_EQ(page->fields.NameCompletion().List().CandidateCount(), 4);
    EXPECT_EQ(page->fields.NumberCompletion().List().CandidateCount(), 5);
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(BankFieldsTest, APickedNameSetsTheNumberOfItsLastRow) {
    Open(kNameBoxOnly);
    Fill("", "777");
    const struct {
        const char* pick;
        const char* number;
    } picks[] = {
        {"甲银行", "003"}, // the later of its two rows
        {"乙银行", "002"},
        {"丙银行", "002"}, // its row has no number: the number stays
    };
    test::ClickInto(NameBox());
    for (const auto& p : picks) {
        SCOPED_TRACE(p.pick);
        test::Choose(NameBox(), p.pick);
        EXPECT_EQ(Fields(), (QStringList{p.pick, p.number}));
    }
}

TEST_F(BankFieldsTest, ANameTypedByHandLeavesTheNumber) {
    Open(kNameBoxOnly);
    Fill("", "777");
    TypeOver(NameBox(), "乙银行");
    QTest::keyClick(NameBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Fields(), (QStringList{"乙银行", "777"}));
}

TEST_F(BankFieldsTest, ACommittedFieldFillsTheOtherOneOrLeavesItWhereTheDirectoryLacksIt) {
    Open(kBothFields);
    const struct {
        const char* what;
        int field;
        const char* typed;
        QStringList before, after;
    } cases[] = {
        {"a known number", kNumber, "002", {"丁银行", ""}, {"乙银行", "002"}},
        {"the number of the later row of a name", kNumber, "003", {"", ""}, {"甲银行", "003"}},
        {"an unknown number", kNumber, "009", {"丁银行", "1"}, {"丁银行", "009"}},
        {"a number whose row has no name", kNumber, "004", {"丁银行", ""}, {"丁银行", "004"}},
        {"a known name", kNameBox, "丁银行", {"", "1"}, {"丁银行", "005"}},
        {"an unknown name", kNameBox, "戊银行", {"", "1"}, {"戊银行", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.before[0], c.before[1]);
        QWidget* field = page->GetDlgItem(c.field);
        TypeOver(field, c.typed);
        // Enter with the completion list open commits; without it there is no commit to make.
        CACEdit& ac =
            c.field == kNumber ? page->fields.NumberCompletion() : page->fields.NameCompletion();
        page->handled.clear();
        if (ac.List().isVisible()) {
            QTest::keyClick(c.field == kNumber ? field : NameBox()->lineEdit(), Qt::Key_Return);
            EXPECT_EQ(page->handled, std::vector<bool>{true});
        } else {
            page->fields.OnCommit(c.field); // the same notice, sent as a choice sends it
        }
        EXPECT_EQ(Fields(), c.after);
    }
}

TEST_F(BankFieldsTest, ANumberChosenFromTheCompletionListFillsTheName) {
    Open(kBothFields);
    Fill("", "");
    TypeOver(Number(), "00");
    CACListWnd& list = page->fields.NumberCompletion().List();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.Matches(), (QStringList{"001", "002", "003", "004", "005"}));
    QTest::keyClick(Number(), Qt::Key_Down);
    QTest::keyClick(Number(), Qt::Key_Down);
    QTest::keyClick(Number(), Qt::Key_Return);
    EXPECT_EQ(Fields(), (QStringList{"乙银行", "002"}));
}

// Thousands of rows where names and numbers come back, some of them empty: each name and number
// once in the order of its first row, and each answered with its last row's other text.
TEST_F(BankFieldsTest, TheChoicesOfALargeDirectoryAreThoseOfItsRows) {
    QByteArray lines;
    std::map<QString, QString> numberOf, nameOf;
    QStringList names, numbers;
    for (int row = 0; row < 5000; ++row) {
        const QString number = row % 13 == 0 ? QString() : QString::number(row % 3001);
        const QString name = row % 17 == 0 ? QString() : QStringLiteral("银行%1").arg(row % 2003);
        lines += (number + '|' + name + '\n').toUtf8();
        if (!numberOf.count(name) && !name.isEmpty())
            names.append(name);
        if (!nameOf.count(number) && !number.isEmpty())
            numbers.append(number);
        numberOf[name] = number;
        nameOf[number] = name;
    }
    Replace(lines);
    BankChoices choices(&doc);
    ASSERT_TRUE(choices.Refresh().Ok());
    for (const auto& [name, number] : numberOf)
        EXPECT_EQ(choices.NumberOf(name), number) << name.toStdString();
    for (const auto& [number, name] : nameOf)
        EXPECT_EQ(choices.NameOf(number), name) << number.toStdString();
    for (const char* unknown : {"银行2003", "银行", "3001", "0001"}) {
        EXPECT_EQ(choices.NumberOf(unknown), std::nullopt) << unknown;
        EXPECT_EQ(choices.NameOf(unknown), std::nullopt) << unknown;
    }
    EXPECT_EQ(choices.Names(), names);
    EXPECT_EQ(choices.Numbers(), numbers);
}

TEST_F(BankFieldsTest, TheDirectoryIsReadOncePerContents) {
    Open(kBothFields);
    TabInto(NameBox());
    TabInto(Number());
    const std::uint64_t first = page->fields.Choices().Generation();
    // Rows written behind the document's back are not read again on entering ...
    ASSERT_TRUE(test::ExecSql(dir.File("VLT.WDB"), "INSERT INTO TORGENT VALUES('006','戊银行');"));
    TabInto(page->GetDlgItem(kAmount));
    TabInto(NameBox());
    TabInto(Number());
    EXPECT_EQ(page->fields.Choices().Generation(), first);
    EXPECT_EQ(NameBox()->findText("戊银行"), -1);

    // ... but a replaced directory is, and the fields keep their texts.
    Fill("甲银行", "001");
    Replace("101|新甲银行\n102|新乙银行\n");
    TabInto(NameBox());
    EXPECT_EQ(test::Entries(NameBox()), (QStringList{"新甲银行", "新乙银行"}));
    TabInto(Number());
    EXPECT_EQ(page->fields.NumberCompletion().List().CandidateCount(), 2);
    EXPECT_EQ(Fields(), (QStringList{"甲银行", "001"}));
    EXPECT_EQ(page->fields.Choices().Generation(), first + 1);
}

TEST_F(BankFieldsTest, ADirectoryThatCannotBeReadIsToldAndOffersNothing) {
    Open(kBothFields);
    Fill("甲银行", "001");
    ASSERT_TRUE(test::ExecSql(dir.File("VLT.WDB"), "DROP TABLE TORGENT;"));
    prompter.ExpectMessage("SQLITE_ERROR[1]: no such table: TORGENT");
    TabInto(NameBox());
    EXPECT_EQ(NameBox()->GetCount(), 0);
    EXPECT_EQ(Fields(), (QStringList{"甲银行", "001"}));
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(BankFieldsTest, TheWaitCursorShowsWhileTheDirectoryIsReadAndListed) {
    Open(kBothFields);
    // The names go into the box under the wait cursor ...
    std::vector<int> cursors;
    QObject::connect(NameBox()->model(), &QAbstractItemModel::rowsInserted, page.get(), [&] {
        const QCursor* c = QApplication::overrideCursor();
        cursors.push_back(c ? int(c->shape()) : -1);
    });
    TabInto(NameBox());
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors, std::vector<int>(cursors.size(), int(Qt::WaitCursor)));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // ... and each field reads the directory under it, for the names as for the numbers.
    Replace("101|新甲银行\n");
    ASSERT_TRUE(test::ExecSql(dir.File("VLT.WDB"), "DROP TABLE TORGENT;"));
    prompter.ExpectMessage("SQLITE_ERROR", Answer::Ok, true)
        .ExpectMessage("SQLITE_ERROR", Answer::Ok, true);
    TabInto(page->GetDlgItem(kAmount));
    TabInto(Number());
    TabInto(NameBox());
    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[0].cursor, Qt::WaitCursor);
    EXPECT_EQ(prompter.Shown()[1].cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace vlt
