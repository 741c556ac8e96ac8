#pragma once
// A batch page under test, shown in a temporary program directory and driven through its
// controls as a clerk drives it.

#include "framework/Controls.h"
#include "res/BatchPageControls.h"
#include "shell/AppWindows.h"
#include "shell/PageCodes.h"
#include "support/PrintedList.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace vlt::test {

// Stands in for the navigation view: records the pages that stayed.
class NavSpy : public QObject, public MessageTarget {
public:
    LRESULT OnMessage(unsigned m, WPARAM, LPARAM l) override {
        if (m == WM_PAGE_RESTORED)
            restored.push_back(static_cast<int>(l));
        return 0;
    }
    std::vector<int> restored;
};

// Types as a clerk does: ASCII on the keyboard, Chinese through the input method.
inline void TypeInto(QWidget* w, const QString& text) {
    QString run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QInputMethodEvent commit;
        commit.setCommitString(run);
        QApplication::sendEvent(w, &commit);
        run.clear();
    };
    for (QChar ch : text) {
        if (ch.unicode() < 128) {
            flush();
            QTest::keyClick(w, ch.toLatin1());
        } else {
            run += ch;
        }
    }
    flush();
}

// Stands in for the business view: records the pages asked for.
class SwitchSpy : public QObject, public MessageTarget {
public:
    LRESULT OnMessage(unsigned m, WPARAM, LPARAM l) override {
        if (m == WM_SWITCH_PAGE)
            switched.push_back(static_cast<int>(l));
        return 0;
    }
    std::vector<int> switched;
};

// Stands in for the register container: records the registers asked for and by whom.
class RegisterRequestSpy : public QObject, public MessageTarget {
public:
    LRESULT OnMessage(unsigned m, WPARAM w, LPARAM l) override {
        if (m == WM_OPEN_REGISTER)
            requests.emplace_back(reinterpret_cast<QWidget*>(w), static_cast<int>(l));
        return 0;
    }
    std::vector<std::pair<QWidget*, int>> requests;
};

// Clicks a row of a list with the mouse, as the clerk selects it.
inline void ClickRow(CListCtrl* list, int row) {
    const QModelIndex index = list->Model()->index(row, 1);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(index).center());
}

template <class Page> class BatchPageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        AppWindows::navigationView = &nav;
        page.Create(nullptr);
        page.ShowWindow(true);
    }
    void TearDown() override { AppWindows::navigationView = nullptr; }

    QWidget* W(int id) { return page.GetDlgItem(id); }
    bool Enabled(int id) { return W(id)->isEnabled(); }
    void Click(int id) {
        ASSERT_TRUE(W(id)->isEnabled()) << id;
        QTest::mouseClick(W(id), Qt::LeftButton);
    }
    // Replaces the text of an edit or an editable combo box by typing.
    void Type(int id, const QString& text) {
        QWidget* w = W(id);
        if (auto* box = qobject_cast<CComboBox*>(w)) {
            box->lineEdit()->clear();
            w = box->lineEdit();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->clear();
        }
        w->setFocus();
        TypeInto(w, text);
    }
    // '1' for each enabled control, '0' for each disabled one, in the order given.
    template <class Ids> QString EnabledStates(const Ids& ids) {
        QString s;
        for (int id : ids)
            s += Enabled(id) ? '1' : '0';
        return s;
    }
    QString Text(int id) {
        if (auto* l = qobject_cast<QLabel*>(W(id)))
            return l->text();
        return page.GetDlgItemText(id);
    }
    static QStringList Column(CListCtrl* list, int col) {
        QStringList v;
        for (int r = 0; r < list->GetItemCount(); ++r)
            v << list->GetItemText(r, col);
        return v;
    }
    // The capital words of each amount typed are shown whole, however long the amounts the
    // field takes.
    void ExpectAmountWordsWhole(const QStringList& amounts) {
        Click(bp::IDC_ADD);
        auto* words = page.template Item<QLabel>(bp::IDC_AMOUNT_WORDS);
        ASSERT_NE(words, nullptr);
        for (const QString& amount : amounts) {
            Type(bp::IDC_AMOUNT, amount);
            EXPECT_TRUE(words->text().endsWith(QStringLiteral("玖角玖分"))) << amount.toStdString();
            EXPECT_LE(words->fontMetrics().horizontalAdvance(words->text()),
                      words->contentsRect().width())
                << amount.toStdString();
        }
    }
    // The longest amount a field of 13 characters takes.
    void ExpectLongestAmountWordsFit() { ExpectAmountWordsWhole({"9999999999.99"}); }
    // "打印" of the shown list on A4 paper upright, into a PDF file that is then read back:
    // printed without a word, every text whole within its column, none over another.
    void ExpectPrintedWholeOnA4Upright(CListCtrl* shown) {
        const QString pdf = dir.File("printed.pdf");
        {
            ScriptedPrompter prompter;
            prompter.ExpectPrintToPdf(pdf, QPageSize::A4, QPageLayout::Portrait);
            Click(bp::IDC_PRINT);
        }
        QPrinter like(QPrinter::HighResolution);
        like.setOutputFormat(QPrinter::PdfFormat);
        like.setPageSize(QPageSize(QPageSize::A4));
        like.setPageOrientation(QPageLayout::Portrait);
        ExpectListPrintedWhole(pdf, *shown, like);
    }
    // A GBK text file in the program directory; gives its path.
    QString WriteImport(const QString& name, const QString& text) {
        dir.Write(name, Gbk(text));
        return dir.File(name);
    }

    // "导入文本" of a file of these lines, expecting the messages and then the summary.
    void ImportLines(const QString& lines, const std::vector<QString>& messages = {}) {
        const QString path = WriteImport("in.txt", lines);
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path);
        for (const QString& m : messages)
            prompter.ExpectMessage(m);
        prompter.ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
        Click(bp::IDC_IMPORT_TEXT);
    }

    // "确定" on the record keyed: stored when `message` is empty, else refused with it, the page
    // still keying (which "取消" then ends).
    void ConfirmKeyed(const QString& message) {
        const int before = page.MainList()->GetItemCount();
        ScriptedPrompter prompter;
        if (!message.isEmpty())
            prompter.ExpectMessage(message);
        Click(bp::IDC_CONFIRM);
        EXPECT_EQ(page.MainList()->GetItemCount(), before + (message.isEmpty() ? 1 : 0));
        if (!message.isEmpty()) {
            EXPECT_TRUE(Enabled(bp::IDC_CONFIRM));
            Click(bp::IDC_CANCEL);
        }
    }
    // The messages of an import whose line i (from 1) is refused with messages[i - 1] (empty:
    // stored).
    static std::vector<QString> ImportWording(const std::vector<QString>& messages) {
        std::vector<QString> numbered;
        for (size_t i = 0; i < messages.size(); ++i) {
            if (!messages[i].isEmpty())
                numbered.push_back(QStringLiteral("您所导入的文件中第%1条，").arg(i + 1) +
                                   messages[i]);
        }
        return numbered;
    }
    // "导出Excel" with one cell of a main-list row set to `cell`: the check's message for that
    // row, or, when `message` is empty, no check fails and the export asks for its file (and
    // is cancelled). The cell gets its text back.
    void ExpectWorkbookCheck(int row, int column, const QString& cell, const QString& message) {
        CListCtrl* list = page.MainList();
        const QString kept = list->GetItemText(row, column);
        list->SetItemText(row, column, cell);
        {
            ScriptedPrompter prompter;
            if (message.isEmpty())
                prompter.ExpectSaveFile(std::nullopt)
                    .ExpectMessage(QStringLiteral("导出Excel文件失败"));
            else
                prompter.ExpectMessage(QStringLiteral("您所导出的记录中第%1条，").arg(row + 1) +
                                       message);
            Click(bp::IDC_EXPORT_EXCEL);
        }
        list->SetItemText(row, column, kept);
    }

    TempProgramDir dir;
    NavSpy nav;
    Page page;
};

} // namespace vlt::test
