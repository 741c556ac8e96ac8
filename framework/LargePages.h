#pragma once
// Room for the large buffers of a workbook import: the unpacked sheet in the reader, the answer's
// cells and texts in the program. Fresh small pages cost the system more than the work on them
// does (each is cleared, mapped and later unmapped on its own), so a buffer of a large page or
// more is laid on its boundary, in whole steps of it, and asked for in large pages, which the
// system gives where it can: a 27 MB sheet is then 14 pages rather than 6,700. The first import
// into a page just shown is about a quarter shorter with it (the README's benchmark section).

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace vlt {

constexpr size_t kLargePage = size_t(2) << 20;

// Room of at least *bytes, which is set to the room given; null when there is no memory. Freed
// with std::free.
inline void* AllocateRoom(size_t* bytes) {
    if (*bytes < kLargePage)
        return std::malloc(*bytes);
    const size_t room = (*bytes + kLargePage - 1) & ~(kLargePage - 1);
    void* at = nullptr;
    if (room < *bytes || posix_memalign(&at, kLargePage, room) != 0)
        return nullptr;
    madvise(at, room, MADV_HUGEPAGE);
    *bytes = room;
    return at;
}

// The same for a std::vector.
template <class T> struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U> LargePageAllocator(const LargePageAllocator<U>&) {}
    T* allocate(size_t n) {
        size_t bytes = n * sizeof(T);
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* at = AllocateRoom(&bytes);
        if (!at)
            throw std::bad_alloc();
        return static_cast<T*>(at);
    }
    void deallocate(T* at, size_t) { std::free(at); }
    template <class U> bool operator==(const LargePageAllocator<U>&) const { return true; }
};

// The same for the C library's heap, which a text import of 50,000 lines grows by some tens of
// megabytes of fresh pages: the program is started again, at once and before anything else, with
// the library told to lay its heap in large pages (the tunable glibc.malloc.hugetlb), unless the
// environment already says how. That makes the first import of a program just started about a
// quarter shorter. Where it cannot be started again, it goes on as it is.
inline void UseLargePagesForTheHeap(char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb"))
        return;
    const bool had = tunables != nullptr;
    const std::string before = had ? tunables : "";
    const std::string value =
        before.empty() ? "glibc.malloc.hugetlb=1" : before + ":glibc.malloc.hugetlb=1";
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not started again: the environment as it was.
    if (had)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

} // namespace vlt
