#pragma once
// The system call through which an update writes the mark into each staging folder it makes.
// It is the system's own; only tests replace it, to make the mark's writing fail.

#include <sys/types.h>

namespace vlt::detail {

extern int (*openStagingMark)(const char* path, int flags, mode_t mode);

} // namespace vlt::detail
