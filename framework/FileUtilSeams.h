#pragma once
// The system calls through which the atomic writes of FileUtil sync and close their staged file
// and sync its folder, and whether they stage an unnamed file. They are the system's own; only
// tests replace them, to make a save meet the failures of a disk.

namespace vlt::detail {

struct SaveCalls {
    int (*syncFile)(int fd);   // the fsync of the staged file
    int (*closeFile)(int fd);  // its close
    int (*syncFolder)(int fd); // the fsync of the folder that holds the new name
    bool unnamedStaging;       // false: a named file is staged, as where there are no unnamed ones
};

extern SaveCalls saveCalls;

} // namespace vlt::detail
