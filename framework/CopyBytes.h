#pragma once
// Copies of the short runs that cells, rows and record lines are made of, written out in place:
// for a field of a dozen characters the call to memcpy costs more than the copy itself.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vlt {

// Copies n bytes from `from` to `to` (which do not overlap). Runs up to 32 bytes take two loads
// and two stores of a fixed size, the second ending where the run ends; longer ones go to memcpy.
inline void CopyBytes(void* to, const void* from, size_t n) {
    auto* d = static_cast<char*>(to);
    const auto* s = static_cast<const char*>(from);
    auto two = [&](auto word) {
        decltype(word) head, tail;
        std::memcpy(&head, s, sizeof head);
        std::memcpy(&tail, s + n - sizeof tail, sizeof tail);
        std::memcpy(d, &head, sizeof head);
        std::memcpy(d + n - sizeof tail, &tail, sizeof tail);
    };
    struct Sixteen {
        uint64_t low, high;
    };
    if (n > 32)
        std::memcpy(d, s, n);
    else if (n >= 16)
        two(Sixteen{});
    else if (n >= 8)
        two(uint64_t{});
    else if (n >= 4)
        two(uint32_t{});
    else if (n >= 2)
        two(uint16_t{});
    else if (n == 1)
        *d = *s;
}

} // namespace vlt
