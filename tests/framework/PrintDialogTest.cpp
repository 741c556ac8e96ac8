#include "framework/Prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTranslator>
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
