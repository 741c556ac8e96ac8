#pragma once
// What every agency page does with its batch besides storing it: the leave question's caption,
// the titles of the exports and the print, the fixed workbook template, and clearing that keeps
// the search field's text.

#include "batchpage/BatchPage.h"

#include <QString>

namespace vlt {

// The text export and the workbook are titled exportTitle; the leave question's export and the
// print clearingTitle (most pages use one title for both).
void SetAgencyOutputs(BatchPageSpec& s, const QString& exportTitle, const QString& clearingTitle);

} // namespace vlt
