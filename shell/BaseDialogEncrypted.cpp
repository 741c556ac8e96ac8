#include "shell/BaseDialog.h"

// The encrypted payroll export.

namespace vlt {

bool CBaseDialog::ExportEncryptedText(CListCtrl* list, const QString& name, bool askFileName) {
    (void)list;
    (void)name;
    (void)askFileName;
    return false;
}

} // namespace vlt
