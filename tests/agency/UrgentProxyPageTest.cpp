// The real-time agency payment page, driven through its controls: the payee block over the
// real-time register, the receiving bank by its name or its number from the bank directory, the
// amount kept as typed, the titles of its files, and its tab in the agency container.

#include "agency/OutsideProxyPaymentDlg.h"
#include "agency/UrgentProxyPageDlg.h"

#include "bankdir/DialogTestUtil.h"
#include "registers/RegisterTestUtil.h"
#include "res/UrgentProxyPageTemplate.h"
#include "shell/BusinessView.h"
#include "shell/MainFrame.h"
#include "support/PayeeBlockTests.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

using TestUrgentProxyPage = test::OverTestBankDirectory<CUrgentProxyPageDlg>;

} // namespace

namespace vlt::test {

// PayeeBlockTraits tells the shared PayeeBlockTest suite which controls of this page form the
// payee block and what the register file and its lines look like for it.
template <> struct PayeeBlockTraits<TestUrgentProxyPage> {
    static constexpr int account = IDC_UX_ACCOUNT;
    static constexpr int name = IDC_UX_NAME;
    static constexpr int searchAccount = IDC_UX_SEARCH_ACCOUNT;
    static constexpr int searchName = IDC_UX_SEARCH_NAME;
    static constexpr int infoCode = IDC_UX_INFO_CODE;
    // The register file the payee block reads and writes in the test program directory.
    static inline const QString file = QStringLiteral("UrgentAccount.txt");
    // The two bank controls, which take the third and fourth values of a register line built by
    // Line.
    static std::vector<int> Others() { return {IDC_UX_BANK_NO, IDC_UX_BANK_NAME}; }
    // account, name, bank number, bank name
    static QStringList Line(const QString& account, const QString& name) {
        // The bank fields are derived from the account's last three digits so each generated line
        // differs. For example, account "6222001" gives n "001", bank number "105001" and bank
        // name "银行001".
        const QString n = account.right(3);
        return {account, name, "105" + n, QStringLiteral("银行") + n};
    }
    // Line already yields values in the register's field order, so LineOrder hands them back
    // unchanged.
    static QStringList LineOrder(const QStringList& line) { return line; }
};

// Runs every test of the typed PayeeBlockTest suite against TestUrgentProxyPage.
INSTANTIATE_TYPED_TEST_SUITE_P(UrgentProxyPage, PayeeBlockTest, TestUrgentProxyPage);

} // namespace vlt::test

namespace {

// The record's eight input controls in the order Key types them. kRow and every AddRow argument
// follow this order, so index 3 is the bank name and index 4 the amount.
const int kFields[] = {IDC_UX_ACCOUNT, IDC_UX_NAME, IDC_UX_BANK_NO, IDC_UX_BANK_NAME,
                       IDC_AMOUNT,     IDC_PURPOSE, IDC_REMARK,     IDC_UX_INFO_CODE};

// The fixture's SetUp shows and activates the page so that focus changes and key events reach its
// controls.
class UrgentProxyTest : public test::BatchPageFixture<TestUrgentProxyPage> {
protected:
    void SetUp() override {
        test::BatchPageFixture<TestUrgentProxyPage>::SetUp();
        test::ShowActive(page);
    }
    // The eight fields of the record, in its order.
    void Key(const QStringList& eight) {
        // QStringList::value gives an empty string past the end, so a shorter list types empty
        // text into the remaining fields.
        for (int i = 0; i < 8; ++i)
            Type(kFields[i], eight.value(i));
    }
    // Adds one row to the main list: it starts a record, types all eight fields and confirms.
    void AddRow(const QStringList& eight) {
        Click(IDC_ADD);
        Key(eight);
        Click(IDC_CONFIRM);
    }
    // Hides and reshows the page, as the register test does after writing a new register file on
    // disk.
    void Reshow() {
        page.ShowWindow(false);
        page.ShowWindow(true);
    }
    CComboBox* NameBox() { return page.Item<CComboBox>(IDC_UX_BANK_NAME); }
    // Key events for a combo box are sent to its line edit; any other control takes them directly.
    QWidget* Editor(int id) {
        if (auto* box = qobject_cast<CComboBox*>(W(id)))
            return box->lineEdit();
        return W(id);
    }
    // Name first, then number, matching the before and after pairs of the bank-field cases.
    QStringList Bank() { return {Text(IDC_UX_BANK_NAME), Text(IDC_UX_BANK_NO)}; }
};

// One complete record in kFields order; its amount "5" appears as "5.00" in the text export.
const QStringList kRow = {"6222001", "甲公司", "104100000004", "中国银行",
                          "5",       "货款",   "附",           "A01"};

} // namespace

// After typing "1" as the bank number, focusing the name box must list the directory's matching
// names.
TEST_F(UrgentProxyTest, APickedBankNameFillsTheNumberAndTheAccountStays) {
    Click(IDC_ADD);
    Type(IDC_UX_ACCOUNT, "6222001");
    Type(IDC_UX_BANK_NO, "1");
    NameBox()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(test::Entries(NameBox()), QStringList({"交通银行", "农业银行", "中国银行"}));
    NameBox()->showPopup();
    QAbstractItemView* view = NameBox()->view();
    // Clicking the item's centre in the open popup goes through the popup's own selection path
    // rather than setting the index in code.
    const QModelIndex at = view->model()->index(NameBox()->findText(QStringLiteral("交通银行")), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    EXPECT_EQ(Bank(), QStringList({"交通银行", "301290000007"}));
    EXPECT_EQ(Text(IDC_UX_ACCOUNT), "6222001") << "the bank-name list leaves the account box";
}

TEST_F(UrgentProxyTest, ACommittedBankFieldFillsTheOtherOneOrLeavesItWhenTheDirectoryLacksIt) {
    // The test directory answers numbers through its rows, names by their number.
    const struct {
        const char* what;
        int field;
        const char* typed;
        Qt::Key key;
        // Each case types before into both bank fields first so it starts from a known state;
        // after is what Bank reports once the key has been pressed.
        QStringList before, after; // bank name, bank number
    } cases[] = {
        {"a known number",
         IDC_UX_BANK_NO,
         "103100000026",
         Qt::Key_Return,
         {"中国银行", ""},
         {"农业银行", "103100000026"}},
        {"an unknown number",
         IDC_UX_BANK_NO,
         "999",
         Qt::Key_Return,
         {"中国银行", "1"},
         {"中国银行", "999"}},
        {"a known name",
         IDC_UX_BANK_NAME,
         "交通银行",
         Qt::Key_Return,
         {"", "1"},
         {"交通银行", "301290000007"}},
        {"an unknown name",
         IDC_UX_BANK_NAME,
         "手写银行",
         Qt::Key_Return,
         {"", "1"},
         {"手写银行", "1"}},
        {"Esc on a known number commits nothing",
         IDC_UX_BANK_NO,
         "104100000004",
         Qt::Key_Escape,
         {"农业银行", ""},
         {"农业银行", "104100000004"}},
    };
    // One added record serves all cases, and every case overwrites both bank fields before typing,
    // so no result depends on the case before it.
    Click(IDC_ADD);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Type(IDC_UX_BANK_NAME, c.before[0]);
        Type(IDC_UX_BANK_NO, c.before[1]);
        Type(c.field, QString::fromUtf8(c.typed));
        // Return commits the typed field. In the Escape case the typed number stays but the name
        // keeps its before value.
        QTest::keyClick(Editor(c.field), c.key);
        EXPECT_EQ(Bank(), c.after);
    }
}

TEST_F(UrgentProxyTest, ARegisterFillSurvivesTabbingThroughBothBankFields) {
    // The register line ties account 62220001 to 交通银行 and its number; the file is written
    // GBK-encoded.
    dir.Write("UrgentAccount.txt",
              test::Gbk(test::RegisterLine({"62220001", "张三", "301290000007", "交通银行"})));
    Reshow();
    test::ShowActive(page);
    Click(IDC_ADD);
    Type(IDC_UX_ACCOUNT, "62220001");
    // Return on the account fills the bank fields from the register. The ASSERT makes sure that
    // fill happened before the focus moves are checked against it.
    QTest::keyClick(Editor(IDC_UX_ACCOUNT), Qt::Key_Return);
    ASSERT_EQ(Bank(), QStringList({"交通银行", "301290000007"}));
    // The name box is visited twice, so leaving the name, the number and the name again each get a
    // chance to overwrite the filled values.
    for (int id : {IDC_UX_BANK_NAME, IDC_UX_BANK_NO, IDC_UX_BANK_NAME}) {
        W(id)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Bank(), QStringList({"交通银行", "301290000007"})) << id;
    }
}

TEST_F(UrgentProxyTest, TheAmountKeepsWhatWasTypedUntilStoredAndTheBankNameIsStoredWhole) {
    QStringList row = kRow;
    row[3] = QString(200, QChar(0x884C)); // a bank name longer than any list cell would take
    row[4] = "007";
    Click(IDC_ADD);
    Key(row);
    // Moving focus away from the amount must not reformat it. "007" stays as typed and only
    // becomes "7.00" in the list after confirming.
    W(IDC_REMARK)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(IDC_AMOUNT), "007");
    Click(IDC_CONFIRM);
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    // The first column is the row's sequence number, then the eight fields follow, with the amount
    // at two decimals.
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList(
                  {"1", "6222001", "甲公司", "104100000004", row[3], "7.00", "货款", "附", "A01"}));
    // The register line takes the name whole too.
    EXPECT_TRUE(dir.Read("UrgentAccount.txt").contains(test::Gbk(row[3])));
}

TEST_F(UrgentProxyTest, PrintsRowsWithTheLongestTypedRemarkOnA4Upright) {
    // Three rows with a maximal amount and a 20-character remark, so the printed columns are as
    // wide as the page allows.
    for (int i = 1; i <= 3; ++i) {
        AddRow({QStringLiteral("622202001111222%1").arg(i),
                QStringLiteral("澄湾建工第%1工程队").arg(i), "105100000001",
                QStringLiteral("澄湾银行股份有限公司上海分行营业部"), "99999999999.99",
                QStringLiteral("工资"), QStringLiteral("二〇二六年十二月份工资及年终奖金一次发放"),
                "A01"});
    }
    ASSERT_EQ(page.MainList()->GetItemCount(), 3);
    // Column 7 is the remark, after the sequence number and six fields.
    ASSERT_EQ(page.MainList()->GetItemText(0, 7).size(), 20); // as long as the field takes
    ExpectPrintedWholeOnA4Upright(page.MainList());
}

TEST_F(UrgentProxyTest, TheTextExportAndTheLeaveQuestionProposeTheirTitles) {
    AddRow(kRow);
    // The scripted prompter answers prompts in the order they are expected, and AllAnswered
    // confirms every expected prompt was used.
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_TRUE(prompter.AllAnswered());
    // Shown().back() is the save prompt just answered; only the prefix of its proposed name is
    // checked.
    EXPECT_TRUE(prompter.Shown().back().file.proposedName.startsWith(QStringLiteral("实时转账-")));
    // Fields are joined with '|', with a trailing '|' and CRLF, the amount at two decimals, and
    // the whole line GBK-encoded.
    EXPECT_EQ(dir.Read("out.txt"),
              test::Gbk("6222001|甲公司|104100000004|中国银行|5.00|货款|附|A01|\r\n"));

    // A second row that has not been exported makes leaving the page ask whether to export first.
    AddRow(kRow);
    // The count is taken before leaving, so that only the prompts raised by CanLeavePage are
    // inspected.
    const size_t before = prompter.Shown().size();
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(dir.File("leave.txt"))
        .ExpectMessage(QStringLiteral("导出文本成功"));
    // Answering Yes leads to a save prompt and then a success message, three prompts in all.
    page.CanLeavePage();
    EXPECT_TRUE(prompter.AllAnswered());
    ASSERT_EQ(prompter.Shown().size(), before + 3);
    // The leave question's caption is checked. The save prompt after it proposes a name with a
    // different prefix from the text export's.
    EXPECT_EQ(prompter.Shown()[before].caption, QStringLiteral("代发/批量提现"));
    EXPECT_TRUE(
        prompter.Shown()[before + 1].file.proposedName.startsWith(QStringLiteral("人行清算-")));
}

// Builds the main frame with only the agency container's factory and switches to it by a posted
// message. It then finds the urgent page on the container's kUrgentTab tab.
TEST(UrgentProxyContainer, TheAgencyContainerShowsThePageOnItsSecondTab) {
    test::TempProgramDir dir;
    test::TestBankDirectory directory;
    std::map<int, PageFactory> factories;
    factories[PAGE_OUTSIDE_PROXY_PAYMENT] = [&directory](QWidget* parent) {
        return new COutsideProxyPaymentDlg(directory, parent);
    };
    CMainFrame frame(ShellHooks{}, factories);
    ASSERT_TRUE(frame.Create());
    PostSwitchPage(PAGE_OUTSIDE_PROXY_PAYMENT);
    // PostSwitchPage only posts the request; processing posted events makes the switch happen
    // before the page is looked up.
    test::ProcessPosted();
    auto* container = dynamic_cast<COutsideProxyPaymentDlg*>(
        frame.businessView->Page(PAGE_OUTSIDE_PROXY_PAYMENT));
    ASSERT_NE(container, nullptr);
    auto* urgent =
        dynamic_cast<CUrgentProxyPageDlg*>(container->TabPage(COutsideProxyPaymentDlg::kUrgentTab));
    ASSERT_NE(urgent, nullptr);
    // The page must report the container it sits in.
    EXPECT_EQ(urgent->Container(), container);
    CTabCtrl* tabs = container->TabControl();
    // Clicking the tab's centre goes through the tab control's own switching, not a setter.
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(COutsideProxyPaymentDlg::kUrgentTab).center());
    EXPECT_EQ(container->CurrentTab(), COutsideProxyPaymentDlg::kUrgentTab);
    EXPECT_TRUE(urgent->IsWindowVisible());
}
