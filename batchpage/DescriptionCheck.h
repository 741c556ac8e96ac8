#pragma once
// The self-check of a page description: every control id it names is a control of the page's
// template, and every list column it names is one of its columns. A mistyped id would otherwise
// be a control the frame quietly skips (a dead button, a field never read).

#include "batchpage/PageSpec.h"

#include <QStringList>

namespace vlt {

// What is wrong with the description, one line per fault; empty when nothing is.
QStringList DescriptionFaults(const BatchPageSpec& spec);

} // namespace vlt
