// The payee picker "选择收款人", worked through its controls.

#include "registers/GetBookSearch.h"

#include "framework/Controls.h"
#include "res/GetBookSearchTemplate.h"
#include "support/ListCells.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace vlt;
using namespace vlt::test;

namespace {

// Accounts of the fixture "PayeeBook.txt", in file order, with their flags.
const QString kOwn1 = "6222020011110001";   // 是, 李東
const QString kOther2 = "6217000011112222"; // 否, 億達科技, 中国建设银行, 105100000017
const QString kOther3 = "6217000011113333"; // 否, 王瑋, 中国银行, 123456789012
const QString kOwn4 = "6222021234000004";   // 是, 赵六
const QString kOdd5 = "6230000000000005";   // 其他, 钱七, Abc Bank, 991234000000
const QString kShort6 = "6230000000000006"; // 否, 孙八, a line of four fields

CGetBookSearch& Picker(QDialog& d) {
    return static_cast<CGetBookSearch&>(d);
}
CListCtrl* PayeeList(QDialog& d) {
    return Picker(d).Item<CListCtrl>(res::IDC_BOOK_PAYEE_LIST);
}
CListCtrl* ResultList(QDialog& d) {
    return Picker(d).Item<CListCtrl>(res::IDC_BOOK_RESULT_LIST);
}

QStringList Column(const CListCtrl* list, int col) {
    QStringList texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts.append(list->GetItemText(row, col));
    return texts;
}

// Replaces the text of a criterion edit as the clerk would type it.
void Type(QDialog& d, int id, const QString& text) {
    auto* edit = Picker(d).Item<CEdit>(id);
    ASSERT_TRUE(edit);
    edit->selectAll();
    edit->del();
    edit->TypeText(text);
}

void Click(QDialog& d, int id) {
    auto* button = Picker(d).Item<QPushButton>(id);
    ASSERT_TRUE(button);
    button->click();
}

// Double-clicks the list on the row (-1: below the last row) as a mouse does: a click, then the
// second press that makes it a double-click.
void DoubleClick(CListCtrl* list, int row) {
    QPoint at;
    if (row >= 0) {
        at = list->visualRect(list->Model()->index(row, 1)).center();
    } else {
        const int count = list->GetItemCount();
        const int bottom =
            count ? list->visualRect(list->Model()->index(count - 1, 0)).bottom() : 0;
        at = QPoint(20, bottom + 10);
        ASSERT_LT(at.y(), list->viewport()->height()) << "no room below the rows";
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

struct Results {
    QString account, payeeName, bankName, bankNo, ownBankFlag;
    bool operator==(const Results&) const = default;
};
Results ResultsOf(const CGetBookSearch& dlg) {
    return {dlg.account, dlg.payeeName, dlg.bankName, dlg.bankNo, dlg.ownBankFlag};
}

// Runs the picker with the filter; `script` works it (shown) and gives its result code.
int RunPicker(CGetBookSearch& dlg, ScriptedPrompter& p, const QString& filter,
              std::function<int(QDialog&)> script) {
    dlg.ownBankFilter = filter;
    p.ExpectModal([script](QDialog& d) {
        d.show();
        return script(d);
    });
    return dlg.DoModal();
}

// Runs the picker and double-clicks a row of its payee list.
int PickFromPayeeList(CGetBookSearch& dlg, ScriptedPrompter& p, const QString& filter, int row) {
    return RunPicker(dlg, p, filter, [row](QDialog& d) {
        DoubleClick(PayeeList(d), row);
        return d.result();
    });
}

} // namespace

TEST(GetBookSearch, TheOwnBankFilterChoosesTheListedPayees) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    const struct {
        const char* filter;
        QStringList accounts;
    } cases[] = {
        {"是", {kOwn1, kOwn4}},
        {"否", {kOther2, kOther3, kShort6}},
        {"", {kOwn1, kOther2, kOther3, kOwn4, kOdd5, kShort6}},
        {"其他", {kOwn1, kOther2, kOther3, kOwn4, kOdd5, kShort6}},
    };
    ScriptedPrompter p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        CGetBookSearch dlg;
        const int code = RunPicker(dlg, p, QString::fromUtf8(c.filter), [&](QDialog& d) {
            EXPECT_TRUE(PayeeList(d)->isVisible());
            EXPECT_FALSE(ResultList(d)->isVisible());
            EXPECT_EQ(Column(PayeeList(d), 0), c.accounts);
            Click(d, res::IDC_BOOK_EXIT);
            return d.result();
        });
        EXPECT_EQ(code, IDCANCEL);
    }
}

TEST(GetBookSearch, ListsAccountNameBankNameBankNoAndFlagOfEachLine) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    ScriptedPrompter p;
    CGetBookSearch dlg;
    RunPicker(dlg, p, "否", [](QDialog& d) {
        for (CListCtrl* list : {PayeeList(d), ResultList(d)}) {
            EXPECT_EQ(list->GetColumnCount(), 5);
            EXPECT_EQ(list->GetColumnHeading(0), "收款账号");
            EXPECT_EQ(list->GetColumnHeading(1), "收款方户名");
            EXPECT_EQ(list->GetColumnHeading(2), "开户银行");
            EXPECT_EQ(list->GetColumnHeading(3), "开户行行号");
            EXPECT_EQ(list->GetColumnHeading(4), "是否澄湾账户");
        }
        // Group, branch name and route are not shown; the four-field line lists empty banks.
        EXPECT_EQ(PayeeList(d)->GetRowTexts(0),
                  QStringList({kOther2, "億達科技", "中国建设银行", "105100000017", "否"}));
        EXPECT_EQ(PayeeList(d)->GetRowTexts(2), QStringList({kShort6, "孙八", "", "", "否"}));
        Click(d, res::IDC_BOOK_EXIT);
        return d.result();
    });
}

// In the program's font, whose digits are a fraction of a pixel wide: a 16-digit account needs
// a pixel more than its rounded width, and the style's margins besides.
TEST(GetBookSearch, AccountsAndBankNumbersAreShownWholeInBothLists) {
    for (bool programFont : {true, false}) {
        SCOPED_TRACE(programFont ? "the program's font" : "the tests' font");
        std::optional<ProgramFontScope> font;
        if (programFont) {
            font.emplace();
            if (!font->Installed())
                continue;
        }
        TempProgramDir dir;
        dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
        ScriptedPrompter p;
        CGetBookSearch dlg;
        RunPicker(dlg, p, "", [](QDialog& d) {
            // 16-digit accounts that differ in their last digits, 12-digit bank numbers.
            CListCtrl* payees = PayeeList(d);
            EXPECT_EQ(payees->GetItemCount(), 6);
            for (int row = 0; row < payees->GetItemCount(); ++row) {
                ExpectCellShownWhole(payees, row, 0);
                ExpectCellShownWhole(payees, row, 3);
            }
            Type(d, res::IDC_BOOK_ACCOUNT, "000");
            Click(d, res::IDC_BOOK_SEARCH);
            CListCtrl* found = ResultList(d);
            EXPECT_EQ(Column(found, 0),
                      QStringList({kOwn1, kOther2, kOther3, kOwn4, kOdd5, kShort6}));
            for (int row = 0; row < found->GetItemCount(); ++row) {
                ExpectCellShownWhole(found, row, 0);
                ExpectCellShownWhole(found, row, 3);
            }
            Click(d, res::IDC_BOOK_EXIT);
            return d.result();
        });
    }
}

TEST(GetBookSearch, SearchCriteriaContainedAndBankNumberPrefix) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    const struct {
        const char* what;
        const char* account;
        const char* name;
        const char* bankName;
        const char* bankNo;
        QStringList accounts;
    } cases[] = {
        {"account anywhere", "1234", "", "", "", {kOwn4}},
        {"bank number at the start only", "", "", "", "1234", {kOther3}},
        {"bank number prefix of several", "", "", "", "10", {kOther2}},
        {"name part", "", "東", "", "", {kOwn1}},
        {"bank name part", "", "", "银行", "", {kOwn1, kOther2, kOther3, kOwn4}},
        {"case matters", "", "", "abc", "", {}},
        {"exact case", "", "", "Abc", "", {kOdd5}},
        {"all given criteria must hold", "6217", "", "中国银行", "", {kOther3}},
        {"nothing is trimmed", " 1234", "", "", "", {}},
        {"all empty lists nothing", "", "", "", "", {}},
    };
    ScriptedPrompter p;
    CGetBookSearch dlg;
    RunPicker(dlg, p, "", [&](QDialog& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Type(d, res::IDC_BOOK_ACCOUNT, QString::fromUtf8(c.account));
            Type(d, res::IDC_BOOK_NAME, QString::fromUtf8(c.name));
            Type(d, res::IDC_BOOK_BANK_NAME, QString::fromUtf8(c.bankName));
            Type(d, res::IDC_BOOK_BANK_NO, QString::fromUtf8(c.bankNo));
            Click(d, res::IDC_BOOK_SEARCH);
            EXPECT_FALSE(PayeeList(d)->isVisible());
            EXPECT_TRUE(ResultList(d)->isVisible());
            EXPECT_EQ(Column(ResultList(d), 0), c.accounts);
            EXPECT_EQ(PayeeList(d)->GetItemCount(), 6);
        }
        // A found row is copied whole.
        Type(d, res::IDC_BOOK_ACCOUNT, kOther3);
        Click(d, res::IDC_BOOK_SEARCH);
        EXPECT_EQ(ResultList(d)->GetRowTexts(0),
                  QStringList({kOther3, "王瑋", "中国银行", "123456789012", "否"}));

        // "重置" shows the whole list again and empties the criteria.
        Type(d, res::IDC_BOOK_BANK_NO, "99");
        Click(d, res::IDC_BOOK_RESET);
        EXPECT_TRUE(PayeeList(d)->isVisible());
        EXPECT_FALSE(ResultList(d)->isVisible());
        EXPECT_EQ(PayeeList(d)->GetItemCount(), 6);
        for (int id : {res::IDC_BOOK_ACCOUNT, res::IDC_BOOK_NAME, res::IDC_BOOK_BANK_NAME,
                       res::IDC_BOOK_BANK_NO})
            EXPECT_EQ(Picker(d).Item<CEdit>(id)->text(), QString()) << id;
        Click(d, res::IDC_BOOK_EXIT);
        return d.result();
    });
}

TEST(GetBookSearch, DoubleClickingARowHandsItsPayeeBack) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    ScriptedPrompter p;
    {
        CGetBookSearch dlg;
        EXPECT_EQ(PickFromPayeeList(dlg, p, "是", 1), IDOK);
        EXPECT_EQ(ResultsOf(dlg), (Results{kOwn4, "赵六", "澄湾银行", "", "是"}));
    }
    {
        // From the search results: their row, not the payee list's row of the same number.
        CGetBookSearch dlg;
        EXPECT_EQ(RunPicker(dlg, p, "",
                            [](QDialog& d) {
                                Type(d, res::IDC_BOOK_NAME, "瑋");
                                Click(d, res::IDC_BOOK_SEARCH);
                                DoubleClick(ResultList(d), 0);
                                return d.result();
                            }),
                  IDOK);
        EXPECT_EQ(ResultsOf(dlg), (Results{kOther3, "王瑋", "中国银行", "123456789012", "否"}));
    }
}

TEST(GetBookSearch, DoubleClickingWithoutARowAsksForOneAndStays) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    ScriptedPrompter p;
    CGetBookSearch dlg;
    const int code = RunPicker(dlg, p, "是", [&](QDialog& d) {
        // A row clicked first: the double-click below the rows leaves none selected.
        const CListCtrl* list = PayeeList(d);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->Model()->index(0, 0)).center());
        EXPECT_EQ(list->GetFirstSelectedRow(), 0);
        p.ExpectMessage("请选择");
        DoubleClick(PayeeList(d), -1);
        EXPECT_EQ(d.result(), 0);
        EXPECT_TRUE(d.isVisible());

        // An empty search-result list.
        Type(d, res::IDC_BOOK_ACCOUNT, "nothing like it");
        Click(d, res::IDC_BOOK_SEARCH);
        p.ExpectMessage("请选择");
        DoubleClick(ResultList(d), -1);
        EXPECT_EQ(d.result(), 0);

        // Still working: a row can be taken afterwards.
        Click(d, res::IDC_BOOK_RESET);
        DoubleClick(PayeeList(d), 0);
        return d.result();
    });
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(dlg.account, kOwn1);
    EXPECT_EQ(p.MessagesShown().size(), 2u);
}

TEST(GetBookSearch, ExitEscapeAndTheCloseBoxHandNothingBack) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    ScriptedPrompter p;
    CGetBookSearch dlg;
    // A payee taken in an earlier run does not linger into the next.
    ASSERT_EQ(PickFromPayeeList(dlg, p, "", 0), IDOK);
    ASSERT_EQ(dlg.account, kOwn1);

    const std::function<void(QDialog&)> leaves[] = {
        [](QDialog& d) { Click(d, res::IDC_BOOK_EXIT); },
        [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](QDialog& d) { d.close(); },
    };
    for (const auto& leave : leaves) {
        const int code = RunPicker(dlg, p, "", [&](QDialog& d) {
            PayeeList(d)->SelectRow(1); // a selected row is not taken
            leave(d);
            return d.result();
        });
        EXPECT_EQ(code, IDCANCEL);
        EXPECT_EQ(ResultsOf(dlg), Results{});
    }
}

TEST(GetBookSearch, EnterOnSearchSearchesAndElsewhereMovesOn) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    ScriptedPrompter p;
    CGetBookSearch dlg;
    const int code = RunPicker(dlg, p, "", [](QDialog& d) {
        QApplication::setActiveWindow(&d);
        auto* account = Picker(d).Item<CEdit>(res::IDC_BOOK_ACCOUNT);
        account->setFocus();
        account->TypeText("1234");
        QTest::keyClick(account, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), Picker(d).GetDlgItem(res::IDC_BOOK_NAME));
        EXPECT_TRUE(PayeeList(d)->isVisible()); // no search yet

        auto* search = Picker(d).Item<QPushButton>(res::IDC_BOOK_SEARCH);
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_EQ(d.result(), 0); // still open
        EXPECT_TRUE(ResultList(d)->isVisible());
        EXPECT_EQ(Column(ResultList(d), 0), QStringList({kOwn4}));

        // Enter on "退出" moves on as well; it does not leave.
        auto* exit = Picker(d).Item<QPushButton>(res::IDC_BOOK_EXIT);
        exit->setFocus();
        QTest::keyClick(exit, Qt::Key_Return);
        EXPECT_EQ(d.result(), 0);
        Click(d, res::IDC_BOOK_EXIT);
        return d.result();
    });
    EXPECT_EQ(code, IDCANCEL);
}

TEST(GetBookSearch, ThePayeeBookEndsAtAnEmptyLineAndStopsAtABadOne) {
    const struct {
        const char* what;
        QString content;
        QStringList accounts;
        bool message;
    } cases[] = {
        {"an empty line mid-file",
         "g|1001|甲|是|澄湾银行||||\r\n\r\ng|1002|乙|是|澄湾银行||||\r\n",
         {"1001"},
         false},
        {"a field not closed",
         "g|1001|甲|是|澄湾银行||||\r\ng|1002|乙\r\ng|1003|丙|是|澄湾银行||||\r\n",
         {"1001"},
         true},
        {"a last line without CR LF",
         "g|1001|東|是|||||\r\ng|1002|乙|是|",
         {"1001", "1002"},
         false},
        {"no file", QString(), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramDir dir;
        if (!c.content.isNull())
            dir.Write("QuickAccount.txt", Gbk(c.content));
        ScriptedPrompter p;
        if (c.message)
            p.ExpectMessage("导入付款账户文件格式错误，recacc.txt导入失败！");
        CGetBookSearch dlg;
        RunPicker(dlg, p, "", [&](QDialog& d) {
            EXPECT_EQ(Column(PayeeList(d), 0), c.accounts);
            Click(d, res::IDC_BOOK_EXIT);
            return d.result();
        });
        EXPECT_EQ(p.MessagesShown().size(), c.message ? 1u : 0u);
    }
}

// A line of the kind the filter leaves out is passed over by its flag, damaged or not: only a
// line that would be listed stops the reading. A line too short to close its flag field has no
// flag, so only the filter that lists every kind parses it.
TEST(GetBookSearch, OnlyADamagedLineThatIsListedStopsTheList) {
    enum Line { Sound, Damaged, FlagNotClosed, NoFlagField };
    enum Kind { Same, Other };
    // The middle line of a book of three: A1 and A3 are sound lines of the filter's kind.
    auto middle = [](Line line, const QString& flag) {
        switch (line) {
        case Sound:
            return "g|A2|乙|" + flag + "|澄湾银行|102|支行|大小额|";
        case Damaged: // its last field not closed by "|"
            return "g|A2|乙|" + flag + "|澄湾银行|102|支行|大小额";
        case FlagNotClosed:
            return "g|A2|乙|" + flag;
        case NoFlagField:
            return QStringLiteral("g|A2|乙");
        }
        return QString();
    };
    const QStringList listed{"A1", "A2", "A3"}, others{"A1", "A3"}, stopped{"A1"};
    const struct {
        const char* filter;
        Line line;
        Kind kind;
        QStringList accounts;
        bool message;
    } cases[] = {
        {"是", Sound, Same, listed, false},
        {"是", Sound, Other, others, false},
        {"是", Damaged, Same, stopped, true},
        {"是", Damaged, Other, others, false},
        {"是", FlagNotClosed, Same, others, false},
        {"是", NoFlagField, Same, others, false},
        {"否", Sound, Same, listed, false},
        {"否", Sound, Other, others, false},
        {"否", Damaged, Same, stopped, true},
        {"否", Damaged, Other, others, false},
        {"否", FlagNotClosed, Same, others, false},
        {"否", NoFlagField, Same, others, false},
        // Without a filter every line is listed, and so every damaged one stops the list.
        {"", Sound, Other, listed, false},
        {"", Damaged, Other, stopped, true},
        {"", FlagNotClosed, Other, stopped, true},
        {"", NoFlagField, Other, stopped, true},
    };
    for (const auto& c : cases) {
        const QString filter = QString::fromUtf8(c.filter);
        const QString own = filter.isEmpty() ? QStringLiteral("是") : filter;
        const QString other =
            own == QStringLiteral("是") ? QStringLiteral("否") : QStringLiteral("是");
        const QString line = middle(c.line, c.kind == Same ? own : other);
        SCOPED_TRACE(QStringLiteral("filter \"%1\", line %2").arg(filter, line).toStdString());
        TempProgramDir dir;
        dir.Write("QuickAccount.txt", Gbk("g|A1|甲|" + own + "|澄湾银行|101|||\r\n" + line +
                                          "\r\ng|A3|丙|" + own + "|澄湾银行|103|||\r\n"));
        ScriptedPrompter p;
        if (c.message)
            p.ExpectMessage("导入付款账户文件格式错误，recacc.txt导入失败！");
        CGetBookSearch dlg;
        RunPicker(dlg, p, filter, [&](QDialog& d) {
            EXPECT_EQ(Column(PayeeList(d), 0), c.accounts);
            Click(d, res::IDC_BOOK_EXIT);
            return d.result();
        });
        EXPECT_EQ(p.MessagesShown().size(), c.message ? 1u : 0u);
    }
}

// "重置" and "退出" keep off the right edge by the margin the criteria frame keeps on the left.
TEST(GetBookSearch, TheRightButtonsKeepTheDialogsMargin) {
    TempProgramDir dir;
    dir.CopyFixture("registers/PayeeBook.txt", "QuickAccount.txt");
    ScriptedPrompter p;
    CGetBookSearch dlg;
    RunPicker(dlg, p, "", [](QDialog& d) {
        auto* frame = d.findChild<QGroupBox*>();
        EXPECT_TRUE(frame);
        if (!frame)
            return IDCANCEL;
        for (int id : {res::IDC_BOOK_RESET, res::IDC_BOOK_EXIT}) {
            auto* button = Picker(d).Item<QPushButton>(id);
            EXPECT_GE(d.width() - (button->geometry().right() + 1), frame->x()) << id;
        }
        return IDCANCEL;
    });
}
