#include "framework/Pages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace vlt {

namespace {

// Rooms given back, kept for the next large blocks of this process: their pages stay mapped, so
// the next import needs neither fresh pages nor their zeroing, while the system may take them
// back whenever it wants the memory (MADV_FREE; they then come again as fresh pages). A few, and
// no more than this in all.
constexpr size_t kKeptRoomBytes = size_t(64) << 20;

struct KeptRooms {
    std::mutex lock;
    std::array<LargeRoom, 4> rooms{};
    size_t bytes = 0;
};

KeptRooms& Kept() {
    static KeptRooms kept;
    return kept;
}

// The smallest kept room of at least `bytes`, taken out of the kept ones.
LargeRoom TakeKeptRoom(size_t bytes) {
    KeptRooms& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    LargeRoom* best = nullptr;
    for (LargeRoom& room : kept.rooms)
        if (room.data && room.bytes >= bytes && (!best || room.bytes < best->bytes))
            best = &room;
    if (!best)
        return {};
    const LargeRoom taken = *best;
    *best = {};
    kept.bytes -= taken.bytes;
    return taken;
}

} // namespace

void MakePagesPresent(void* from, void* to) {
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

LargeRoom MapLargeRoom(size_t bytes) {
    // A huge page is 2 MiB on the machines this runs on; the room is aligned to it, so that
    // every one of its pages can be huge.
    constexpr size_t kHuge = kLargeRoomLeast;
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kHuge)
        return {};
    const size_t size = (bytes + kHuge - 1) & ~(kHuge - 1);
    if (const LargeRoom kept = TakeKeptRoom(size); kept.data)
        return kept;
    void* mapped =
        mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    // The unaligned head and the tail beyond the room go back at once.
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHuge - 1) & ~uintptr_t(kHuge - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const size_t tail = start + size + kHuge - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* room = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(room, size, MADV_HUGEPAGE); // where the system has none, small pages serve
#endif
    return {room, size};
}

bool MoveIntoLargeRoom(LargeRoom from, LargeRoom* into) {
    if (!from.data || !into->data || into->bytes < from.bytes)
        return false;
    // The page tables move; both rooms are aligned to huge pages, which move whole.
    if (mremap(from.data, from.bytes, from.bytes, MREMAP_MAYMOVE | MREMAP_FIXED, into->data) ==
        into->data)
        return true;
    // The system may have unmapped that place in `into` before it failed: it is mapped again.
    if (mmap(into->data, from.bytes, PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
        munmap(into->data, into->bytes);
        *into = {};
    }
    return false;
}

void UnmapLargeRoom(LargeRoom room) {
    if (!room.data)
        return;
#ifdef MADV_FREE
    if (room.bytes <= kKeptRoomBytes) {
        KeptRooms& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.lock);
        // Room for it among the kept ones, in place of smaller ones if need be.
        while (kept.bytes + room.bytes > kKeptRoomBytes ||
               std::none_of(kept.rooms.begin(), kept.rooms.end(),
                            [](const LargeRoom& r) { return !r.data; })) {
            auto smallest = std::min_element(
                kept.rooms.begin(), kept.rooms.end(), [](const LargeRoom& a, const LargeRoom& b) {
                    return (a.data ? a.bytes : SIZE_MAX) < (b.data ? b.bytes : SIZE_MAX);
                });
            if (!smallest->data || smallest->bytes >= room.bytes)
                break;
            munmap(smallest->data, smallest->bytes);
            kept.bytes -= smallest->bytes;
            *smallest = {};
        }
        auto free = std::find_if(kept.rooms.begin(), kept.rooms.end(),
                                 [](const LargeRoom& r) { return !r.data; });
        if (free != kept.rooms.end() && kept.bytes + room.bytes <= kKeptRoomBytes &&
            madvise(room.data, room.bytes, MADV_FREE) == 0) {
            *free = room;
            kept.bytes += room.bytes;
            return;
        }
    }
#endif
    munmap(room.data, room.bytes);
}

} // namespace vlt
