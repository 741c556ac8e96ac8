#pragma once
#include <QString>

namespace vlt {

// The program's directory: where the executable lies and every data file lives, with a
// trailing "/". Tests point it at a temporary folder.
QString ProgramDirectory();
// Overrides the program directory (an empty path restores the executable's directory).
void SetProgramDirectory(const QString& dir);
// A file in the program's directory.
QString ProgramFile(const QString& name);

} // namespace vlt
