#include "framework/Prompter.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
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
