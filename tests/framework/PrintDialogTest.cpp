#include "framework/Prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace vlt;

// The program prints whole documents once: the print dialog offers neither a page range nor a
// number of copies.
TEST(PrintDialog, OffersNoPageRangeAndNoCopies) {
    QPrinter printer(QPrinter::HighResolution);
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        inspected = true;
        EXPECT_FALSE(dlg->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dlg->testOption(QAbstractPrintDialog::PrintCollateCopies));
        auto* copies = dlg->findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_NE(copies, nullptr);
        // Hidden within the options, which the dialog shows on request.
        auto* options = dlg->findChild<QWidget*>(QStringLiteral("QPrintSettingsOutput"));
        ASSERT_NE(options, nullptr);
        EXPECT_FALSE(copies->isVisibleTo(options));
        auto* range = dlg->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
        ASSERT_NE(range, nullptr);
        EXPECT_FALSE(range->isVisibleTo(options));
        // Nor once the clerk opens the options.
        for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
            if (b->text().contains(QStringLiteral("Options")))
                b->click();
        }
        EXPECT_TRUE(options->isVisible());
        EXPECT_FALSE(copies->isVisible());
        EXPECT_FALSE(range->isVisible());
        dlg->reject();
    });
    QtPrompter real;
    EXPECT_FALSE(real.ChoosePrinter(nullptr, printer));
    EXPECT_TRUE(inspected);
}

// The program's message boxes and Qt's own dialogs speak Chinese.
TEST(QtDialogs, StandardButtonsAndDialogsSpeakChinese) {
    QTranslator* translator = InstallQtTranslations();
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n (scripts/setup) is missing";
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        box->reject();
    });
    QtPrompter real;
    real.Message(nullptr, QStringLiteral("信息尚未保存，是否导出保存?"), QString(),
                 Buttons::YesNoCancel, Icon::Question);
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, QStringList({QStringLiteral("取消"), QStringLiteral("否(&N)"),
                                    QStringLiteral("是(&Y)")}));
    QMessageBox ok;
    ok.setStandardButtons(QMessageBox::Ok);
    EXPECT_EQ(ok.buttons().at(0)->text(), QStringLiteral("确定"));

    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (QLabel* l : files.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << labels.join(',').toStdString();
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The file dialogs' detail columns (size, type, date) widen to what a folder shows: the Chinese
// name of a file type and a date in the system's format are not cut, whatever widths the dialog
// had last; a column made wider than its texts stays so.
TEST(QtDialogs, TheFileDialogsDetailColumnsHoldTheirTexts) {
    QTranslator* translator = InstallQtTranslations();
    // In the program's font, whose Chinese is wider than the Latin samples Qt measures.
    const QFont testFont = QApplication::font();
    InstallProgramFont();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString second = dir.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(second + QStringLiteral("/folder")));
    for (const char* name : {"工资.txt", "payroll-2026-12-16.txt"}) {
        QFile file(second + QLatin1Char('/') + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(123456, 'x'));
    }
    QtPrompter real;
    const FileDialogRequest request{QStringLiteral("打开"),
                                    dir.filePath(QStringLiteral("工资.txt")),
                                    QStringLiteral("Text Files (*.txt)"), QString()};
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        bool inspected = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            inspected = true;
            // The widths a dialog may come back with: too narrow, and one made wide. (The
            // dialog keeps its widths for the next one: the date column's is put back.)
            const int dateWidth = view->columnWidth(3);
            view->setColumnWidth(1, 12);
            view->setColumnWidth(2, 12);
            view->setColumnWidth(3, 400);
            dlg->setDirectory(second);
            QAbstractItemModel* model = view->model();
            auto rows = [&] {
                return view->rootIndex().data().toString() == QStringLiteral("second")
                           ? model->rowCount(view->rootIndex())
                           : 0;
            };
            // The texts the view would have to cut (it needs its margins too).
            auto cut = [&] {
                QStringList texts;
                for (int col = 1; col < view->header()->count(); ++col) {
                    for (int row = 0; row < rows(); ++row) {
                        const QModelIndex index = model->index(row, col, view->rootIndex());
                        if (view->sizeHintForIndex(index).width() > view->columnWidth(col))
                            texts << index.data().toString();
                    }
                }
                return texts;
            };
            // The folder is read by a worker, and the columns fitted once it is read.
            const bool fitted =
                QTest::qWaitFor([&] { return rows() == 3 && cut().isEmpty(); }, 30000);
            EXPECT_TRUE(fitted);
            EXPECT_EQ(rows(), 3);
            EXPECT_EQ(cut(), QStringList());
            EXPECT_EQ(view->columnWidth(3), 400);
            view->setColumnWidth(3, dateWidth);
            dlg->reject();
        });
        const std::optional<QString> chosen =
            save ? real.SaveFileName(nullptr, request) : real.OpenFileName(nullptr, request);
        EXPECT_FALSE(chosen.has_value());
        EXPECT_TRUE(inspected);
    }
    QApplication::setFont(testFont);
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
