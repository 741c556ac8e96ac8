#pragma once
// The payee block's behaviour, the same on every page that has one, driven through the page's
// controls. A test file instantiates the suite for its page with a PayeeBlockTraits<Page>
// specialisation:
//   template <> struct PayeeBlockTraits<CMyPage> {
//       static constexpr int account, name, searchAccount, searchName;
//       static constexpr int infoCode;     // 0: the page has no information code
//       static constexpr int nameField;    // the register line field of the name (from 1)
//       static inline const QString file;  // the register file
//       static std::vector<int> Others();  // the fields a line fills besides account and name,
//                                          // in the line's order after those two
//       static QStringList Line(const QString& account, const QString& name); // a whole line
//       static QStringList LineOrder(const QStringList& line); // the line as the fields take
//                                          // it: account, name, then Others()' order
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(MyPage, PayeeBlockTest, CMyPage);
// A page whose register is kept otherwise says so in further traits, each optional:
//   static constexpr bool rowsAppend = false;       // stored rows append no payee (default true)
//   static constexpr bool dropDownRefills = false;  // the account box's own list is what the
//                                                   // last search found (default: the register)
//   static constexpr bool addKeepsInfoCode = true;  // "新增" keeps the code (default false)
//   static constexpr bool addEmptiesLists = true;   // "新增" empties both boxes' own lists
//                                                   // (default: it empties their texts only)

#include "framework/Controls.h"
#include "shell/ACEdit.h"
#include "support/BatchPageFixture.h"

#include <QAbstractItemView>
#include <QTest>

namespace vlt::test {

template <class Page> struct PayeeBlockTraits;

template <class T> constexpr bool RowsAppend() {
    if constexpr (requires { T::rowsAppend; })
        return T::rowsAppend;
    else
        return true;
}
template <class T> constexpr bool DropDownRefills() {
    if constexpr (requires { T::dropDownRefills; })
        return T::dropDownRefills;
    else
        return true;
}
template <class T> constexpr bool AddKeepsInfoCode() {
    if constexpr (requires { T::addKeepsInfoCode; })
        return T::addKeepsInfoCode;
    else
        return false;
}

template <class T> constexpr bool AddEmptiesLists() {
    if constexpr (requires { T::addEmptiesLists; })
        return T::addEmptiesLists;
    else
        return false;
}

template <class Page> class PayeeBlockTest : public BatchPageFixture<Page> {
protected:
    using T = PayeeBlockTraits<Page>;
    using Base = BatchPageFixture<Page>;

    // The register of three payees: two accounts beginning with 6222, one with 62 inside.
    void WriteRegister() {
        QString text;
        for (const QStringList& line : {A(), B(), C()})
            text += RegisterText(line);
        this->dir.Write(T::file, Gbk(text));
        Reshow();
    }
    static QString RegisterText(const QStringList& line) { return line.join('|') + "|\r\n"; }
    static QStringList A() { return T::Line("62220001", QStringLiteral("张三")); }
    static QStringList B() { return T::Line("62220002", QStringLiteral("张三丰")); }
    static QStringList C() { return T::Line("95562001", QStringLiteral("王五")); }

    void Reshow() {
        this->page.ShowWindow(false);
        this->page.ShowWindow(true);
    }
    CACListWnd& Completion() { return this->page.AccountCompletion()->List(); }
    CComboBox* Box(int id) { return this->page.template Item<CComboBox>(id); }
    QStringList Entries(int id) {
        QStringList entries;
        for (int i = 0; i < Box(id)->GetCount(); ++i)
            entries << Box(id)->GetLBText(i);
        return entries;
    }
    // The fields the register fills, account and name first.
    std::vector<int> Filled() {
        std::vector<int> ids = {T::account, T::name};
        for (int id : T::Others())
            ids.push_back(id);
        return ids;
    }
    QStringList Texts(const std::vector<int>& ids) {
        QStringList texts;
        for (int id : ids)
            texts << this->Text(id);
        return texts;
    }
    QStringList FilledTexts() { return Texts(Filled()); }
    // Types a whole payee into the filled fields.
    void KeyPayee(const QStringList& inFieldOrder) {
        const std::vector<int> ids = Filled();
        for (size_t i = 0; i < ids.size(); ++i)
            this->Type(ids[i], inFieldOrder.value(qsizetype(i)));
    }
    // "新增", a payee, an amount and an information code, "确定".
    void StoreRow(const QStringList& inFieldOrder, const QString& infoCode = "A01") {
        this->Click(bp::IDC_ADD);
        KeyPayee(inFieldOrder);
        this->Type(bp::IDC_AMOUNT, "10");
        if (T::infoCode)
            this->Type(T::infoCode, infoCode);
        this->Click(bp::IDC_CONFIRM);
    }
    // Picks an entry of a box's own list with the mouse.
    void PickEntry(int id, const QString& entry) {
        CComboBox* box = Box(id);
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        QAbstractItemView* view = box->view();
        if (!view->isVisible())
            box->showPopup();
        const QModelIndex at = view->model()->index(index, 0);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    }
};

TYPED_TEST_SUITE_P(PayeeBlockTest);

TYPED_TEST_P(PayeeBlockTest, TypingCompletesAndEnterOrAPickCommitsButEscOnlyCloses) {
    using T = PayeeBlockTraits<TypeParam>;
    this->WriteRegister();
    this->Click(bp::IDC_ADD);
    QStringList typed = this->FilledTexts();
    for (qsizetype i = 1; i < typed.size(); ++i)
        typed[i] = QStringLiteral("手输%1").arg(i);
    const QStringList unknown = QStringList{"6222"} + QStringList(typed.size() - 1, QString());
    const struct {
        const char* what;
        QString typed;
        Qt::Key key; // Qt::Key_unknown: the second match is clicked
        QStringList expected;
    } cases[] = {
        {"Enter on a known account fills the payee", "62220001", Qt::Key_Return,
         T::LineOrder(TestFixture::A())},
        {"Enter on an account the register lacks empties the payee", "6222", Qt::Key_Return,
         unknown},
        {"Esc only closes the list", "6222", Qt::Key_Escape, QStringList{"6222"} + typed.mid(1)},
        {"a click on a match fills that payee", "6222", Qt::Key_unknown,
         T::LineOrder(TestFixture::B())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        this->KeyPayee(typed);
        this->Type(T::account, c.typed);
        ASSERT_TRUE(this->Completion().isVisible());
        if (c.typed == "6222") {
            EXPECT_EQ(this->Completion().Matches(), QStringList({"62220001", "62220002"}));
        }
        if (c.key == Qt::Key_unknown) {
            QTest::mouseClick(&this->Completion(), Qt::LeftButton, {},
                              this->Completion().RowRect(1).center());
        } else {
            QTest::keyClick(this->Box(T::account)->lineEdit(), c.key);
            EXPECT_FALSE(this->Completion().isVisible());
        }
        EXPECT_EQ(this->FilledTexts(), c.expected);
    }
    // Completion is by prefix: "62" inside an account does not offer it.
    this->Type(T::account, "955");
    EXPECT_EQ(this->Completion().Matches(), QStringList({"95562001"}));
    this->Type(T::account, "562");
    EXPECT_FALSE(this->Completion().isVisible());
}

TYPED_TEST_P(PayeeBlockTest, SearchesListWhatContainsTheTextAndAPickFillsThatLine) {
    using T = PayeeBlockTraits<TypeParam>;
    this->WriteRegister();
    this->Click(bp::IDC_ADD);
    ScriptedPrompter prompter;
    const struct {
        int box, button;
        QString text, message;
    } refused[] = {
        {T::account, T::searchAccount, "", QStringLiteral("请输入查询条件")},
        {T::account, T::searchAccount, "777", QStringLiteral("账户名册中没有符合条件的信息")},
        {T::name, T::searchName, "", QStringLiteral("请输入查询条件")},
        {T::name, T::searchName, QStringLiteral("赵"),
         QStringLiteral("账户名册中没有符合条件的信息")},
    };
    for (const auto& c : refused) {
        this->Type(c.box, c.text);
        prompter.ExpectMessage(c.message);
        this->Click(c.button);
        EXPECT_TRUE(prompter.AllAnswered()) << c.message.toStdString();
        EXPECT_EQ(this->Entries(c.box), QStringList());
        EXPECT_EQ(this->Text(c.box), c.text);
    }

    // "62" anywhere in the account; the list opens on what was found, the text stays.
    this->Type(T::account, "62");
    this->Click(T::searchAccount);
    EXPECT_EQ(this->Entries(T::account), QStringList({"62220001", "62220002", "95562001"}));
    EXPECT_TRUE(this->Box(T::account)->view()->isVisible());
    EXPECT_EQ(this->Text(T::account), "62");
    this->PickEntry(T::account, "95562001");
    EXPECT_EQ(this->FilledTexts(), T::LineOrder(TestFixture::C()));
    // The list the search opens holds what it found, not the whole register.
    this->Type(T::account, "2220");
    this->Click(T::searchAccount);
    EXPECT_EQ(this->Entries(T::account), QStringList({"62220001", "62220002"}));
    this->Box(T::account)->hidePopup();

    // A name pick fills the first line with exactly that name, not one that only begins so.
    this->Type(T::name, QStringLiteral("张三"));
    this->Click(T::searchName);
    EXPECT_EQ(this->Entries(T::name),
              QStringList({QStringLiteral("张三"), QStringLiteral("张三丰")}));
    this->PickEntry(T::name, QStringLiteral("张三"));
    EXPECT_EQ(this->FilledTexts(), T::LineOrder(TestFixture::A()));
    EXPECT_TRUE(prompter.AllAnswered());
}

TYPED_TEST_P(PayeeBlockTest, TheAccountBoxsOwnListHoldsTheRegisterAndKeepsTheTypedAccount) {
    using T = PayeeBlockTraits<TypeParam>;
    this->WriteRegister();
    this->Click(bp::IDC_ADD);
    this->Type(T::account, "999");
    this->Box(T::account)->showPopup();
    if constexpr (DropDownRefills<T>()) {
        EXPECT_EQ(this->Entries(T::account), QStringList({"62220001", "62220002", "95562001"}));
    } else {
        EXPECT_EQ(this->Entries(T::account), QStringList()) << "before any search";
    }
    EXPECT_EQ(this->Text(T::account), "999");
    this->Box(T::account)->hidePopup();
    if constexpr (!DropDownRefills<T>()) {
        // Opened again after a search, it lists what the search found.
        this->Type(T::account, "2220");
        this->Click(T::searchAccount);
        this->Box(T::account)->hidePopup();
        this->Type(T::account, "999");
        this->Box(T::account)->showPopup();
        EXPECT_EQ(this->Entries(T::account), QStringList({"62220001", "62220002"}));
        EXPECT_EQ(this->Text(T::account), "999");
        this->Box(T::account)->hidePopup();
    }
    // "新增" empties both boxes' texts; their own lists keep what was last put there, a name
    // search's results too, unless the page empties them as well. The completion entries stay.
    this->Type(T::name, QStringLiteral("张三"));
    this->Click(T::searchName);
    this->Box(T::name)->hidePopup();
    const QStringList accounts = this->Entries(T::account);
    ASSERT_EQ(this->Entries(T::name), QStringList({"张三", "张三丰"}));
    this->Click(bp::IDC_CANCEL);
    this->Click(bp::IDC_ADD);
    EXPECT_EQ(this->Texts({T::account, T::name}), QStringList({"", ""}));
    if constexpr (AddEmptiesLists<T>()) {
        EXPECT_EQ(this->Entries(T::account), QStringList());
        EXPECT_EQ(this->Entries(T::name), QStringList());
    } else {
        EXPECT_FALSE(accounts.isEmpty());
        EXPECT_EQ(this->Entries(T::account), accounts);
        EXPECT_EQ(this->Entries(T::name), QStringList({"张三", "张三丰"}));
    }
    this->Type(T::account, "6222");
    EXPECT_EQ(this->Completion().MatchCount(), 2);
}

TYPED_TEST_P(PayeeBlockTest, NewPayeesReachTheRegisterOnceAndComplete) {
    using T = PayeeBlockTraits<TypeParam>;
    this->WriteRegister();
    const QByteArray original = this->dir.Read(T::file);
    // A payee stored in a row is appended once, however many rows name it, and completes at once
    // (on a page whose rows append no payee, neither).
    const QStringList d = T::Line("70000001", QStringLiteral("赵六"));
    this->StoreRow(T::LineOrder(d));
    this->StoreRow(T::LineOrder(d));
    EXPECT_EQ(this->page.MainList()->GetItemCount(), 2);
    const QByteArray withD =
        RowsAppend<T>() ? original + Gbk(TestFixture::RegisterText(d)) : original;
    EXPECT_EQ(this->dir.Read(T::file), withD);
    this->Click(bp::IDC_ADD);
    this->Type(T::account, "7000");
    if constexpr (RowsAppend<T>()) {
        EXPECT_EQ(this->Completion().Matches(), QStringList({"70000001"}));
        QTest::keyClick(this->Box(T::account)->lineEdit(), Qt::Key_Escape);
    } else {
        EXPECT_FALSE(this->Completion().isVisible());
    }

    // "添加到名册": appended and told; again: already there. It completes after the next showing.
    const QStringList e = T::Line("80000001", QStringLiteral("钱七"));
    this->KeyPayee(T::LineOrder(e));
    ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("添加账户名册成功"))
        .ExpectMessage(QStringLiteral("该账号信息已经存在"));
    this->Click(bp::IDC_ADD_TO_REGISTER);
    this->Click(bp::IDC_ADD_TO_REGISTER);
    EXPECT_TRUE(prompter.AllAnswered());
    const QByteArray withE = withD + Gbk(TestFixture::RegisterText(e));
    EXPECT_EQ(this->dir.Read(T::file), withE);
    EXPECT_EQ(this->FilledTexts(), T::LineOrder(e)) << "the fields keep their texts";
    // Stored now, the payee is not appended a second time.
    this->Type(bp::IDC_AMOUNT, "5");
    if (T::infoCode)
        this->Type(T::infoCode, "A01");
    this->Click(bp::IDC_CONFIRM);
    EXPECT_EQ(this->dir.Read(T::file), withE);
    this->Click(bp::IDC_ADD);
    this->Type(T::account, "8000");
    EXPECT_FALSE(this->Completion().isVisible());
    this->Reshow();
    this->Type(T::account, "8000");
    EXPECT_EQ(this->Completion().Matches(), QStringList({"80000001"}));
    // An empty account box adds nothing and says nothing.
    this->Type(T::account, "");
    this->Click(bp::IDC_ADD_TO_REGISTER);
    EXPECT_EQ(this->dir.Read(T::file), withE);
}

TYPED_TEST_P(PayeeBlockTest, TheInformationCodeIsEmptiedByNewOnly) {
    using T = PayeeBlockTraits<TypeParam>;
    if constexpr (T::infoCode == 0)
        GTEST_SKIP() << "the page has no information code";
    this->WriteRegister();
    this->Click(bp::IDC_ADD);
    this->Type(T::infoCode, "B02");
    this->Click(bp::IDC_CANCEL);
    EXPECT_EQ(this->Text(T::infoCode), "B02") << "reset";
    this->StoreRow(T::LineOrder(TestFixture::A()), "A01");
    EXPECT_EQ(this->Text(T::infoCode), "A01");
    this->Click(bp::IDC_ADD);
    EXPECT_EQ(this->Text(T::infoCode), AddKeepsInfoCode<T>() ? "A01" : "") << "新增";
    this->Click(bp::IDC_CANCEL);
    this->StoreRow(T::LineOrder(TestFixture::B()), "C03");
    // Selecting a row shows its own code.
    ClickRow(this->page.MainList(), 0);
    EXPECT_EQ(this->Text(T::infoCode), "A01");
    // "修改" and "确定" keep it.
    this->Click(bp::IDC_MODIFY);
    this->Click(bp::IDC_CONFIRM);
    const int last = this->page.MainList()->GetColumnCount() - 1;
    EXPECT_EQ(TestFixture::Column(this->page.MainList(), last), QStringList({"A01", "C03"}));

    // Clearing the page (leaving with No) keeps it.
    ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    EXPECT_EQ(this->page.CanLeavePage(), IDNO);
    EXPECT_EQ(this->page.MainList()->GetItemCount(), 0);
    EXPECT_EQ(this->Text(T::infoCode), "A01");

    // Rows taken from the register carry it.
    CListCtrl reg;
    const QStringList lines[] = {TestFixture::A(), TestFixture::B()};
    for (int c = 0; c <= lines[0].size(); ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    for (int r = 0; r < 2; ++r) {
        reg.InsertItem(r, QString::number(r + 1));
        for (int c = 0; c < lines[r].size(); ++c)
            reg.SetItemText(r, c + 1, lines[r][c]);
        reg.SetCheck(r, true);
    }
    EXPECT_EQ(this->page.AcceptRegisterSelection(&reg), 0);
    ASSERT_EQ(this->page.MainList()->GetItemCount(), 2);
    EXPECT_EQ(TestFixture::Column(this->page.MainList(), last), QStringList({"A01", "A01"}));
    EXPECT_EQ(TestFixture::Column(this->page.MainList(), 1), QStringList({"62220001", "62220002"}));
}

TYPED_TEST_P(PayeeBlockTest, ABadRegisterLineIsToldOnceAndTheLinesBeforeItComplete) {
    using T = PayeeBlockTraits<TypeParam>;
    ScriptedPrompter prompter;
    // A third line without its separators.
    this->dir.Write(T::file,
                    Gbk(TestFixture::RegisterText(TestFixture::A()) +
                        TestFixture::RegisterText(TestFixture::B()) + "95562001 王五\r\n" +
                        TestFixture::RegisterText(T::Line("62220003", QStringLiteral("孙八")))));
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"));
    this->Reshow();
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(prompter.Shown().size(), 1u);
    this->Click(bp::IDC_ADD);
    this->Type(T::account, "6222");
    EXPECT_EQ(this->Completion().Matches(), QStringList({"62220001", "62220002"}));

    // An empty line ends the reading without a word.
    this->dir.Write(T::file, Gbk(TestFixture::RegisterText(TestFixture::A()) + "\r\n" +
                                 TestFixture::RegisterText(TestFixture::B())));
    this->Reshow();
    EXPECT_EQ(prompter.Shown().size(), 1u);
    this->Type(T::account, "6222");
    EXPECT_EQ(this->Completion().Matches(), QStringList({"62220001"}));
}

TYPED_TEST_P(PayeeBlockTest, TheCapitalWordsOfEveryAmountTheFieldTakesAreWhole) {
    // Up to the 16 digits before the point that the checks take, as far as the field's typing
    // limit lets them be typed.
    int limit = 0;
    for (const FieldSpec& f : TypeParam::PageSpec().input.fields) {
        if (f.id == bp::IDC_AMOUNT)
            limit = f.limit;
    }
    QStringList amounts;
    for (int digits : {10, 11, 16}) {
        if (limit == 0 || digits + 3 <= limit)
            amounts << QString(digits, QLatin1Char('9')) + ".99";
    }
    this->ExpectAmountWordsWhole(amounts);
}

REGISTER_TYPED_TEST_SUITE_P(PayeeBlockTest, TypingCompletesAndEnterOrAPickCommitsButEscOnlyCloses,
                            SearchesListWhatContainsTheTextAndAPickFillsThatLine,
                            TheAccountBoxsOwnListHoldsTheRegisterAndKeepsTheTypedAccount,
                            NewPayeesReachTheRegisterOnceAndComplete,
                            TheInformationCodeIsEmptiedByNewOnly,
                            ABadRegisterLineIsToldOnceAndTheLinesBeforeItComplete,
                            TheCapitalWordsOfEveryAmountTheFieldTakesAreWhole);

} // namespace vlt::test
