#pragma once
// The save dialog of the exports: the file the clerk chooses, with the export's suffix added
// when the chosen name lacks it.

#include <QString>
#include <optional>

class QWidget;

namespace vlt {

// Shows the save dialog proposing `proposed` under `filter`. When hasSuffix says the chosen
// path lacks the suffix, `suffix` is appended; a file of that final name, which the dialog did
// not see, is asked about before it is replaced (No shows the dialog again). Nothing when the
// clerk cancels.
std::optional<QString> ChooseExportPath(QWidget* owner, const QString& proposed,
                                        const QString& filter, const QString& suffix,
                                        bool (*hasSuffix)(const QString& path));

} // namespace vlt
