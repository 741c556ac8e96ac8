#include "shell/BaseDialog.h"

// The shared text record export and imports.

namespace vlt {

bool CBaseDialog::ExportText(CListCtrl* list, const QString& name, bool askFileName) {
    (void)list;
    (void)name;
    (void)askFileName;
    return false;
}

int CBaseDialog::ImportText(CListCtrl* list, const QString& fileName, int amountColumn,
                            QString* count, QString* total, bool lineHasNumberField) {
    (void)list;
    (void)fileName;
    (void)amountColumn;
    (void)count;
    (void)total;
    (void)lineHasNumberField;
    return -1;
}

int CBaseDialog::ImportPayrollText(CListCtrl* list, const QString& fileName, int amountColumn,
                                   QString* count, QString* total, bool lineHasNumberField) {
    (void)list;
    (void)fileName;
    (void)amountColumn;
    (void)count;
    (void)total;
    (void)lineHasNumberField;
    return -1;
}

} // namespace vlt
