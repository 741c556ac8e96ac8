#pragma once
// Memory whose pages are asked for at once, and large room in huge pages.

#include <cstddef>

namespace vlt {

// Fresh memory gets its pages from the system one fault at a time as they are first written:
// thousands for tens of mebibytes. This asks for the whole pages between `from` and `to` in one
// call; where the system cannot, they come as before.
void MakePagesPresent(void* from, void* to);

// Room for a block of tens of mebibytes, taken from the system in whole huge pages where it has
// them (transparent huge pages, asked for on this room only): a few dozen pages to fault in and
// map instead of thousands, each of which costs far more than its copy on a virtual machine.
// `bytes` is rounded up to whole huge pages. Empty (null) when the system gives no room.
//
// A room given back is kept for the next one asked for (a few, tens of mebibytes in all): its
// pages stay mapped, so that the next import of this process needs neither fresh pages nor
// their zeroing, and the system may take them back whenever it wants the memory. What a kept
// room holds when it is taken again is undefined.
struct LargeRoom {
    void* data = nullptr;
    size_t bytes = 0;
};
// Rooms from this size on are worth it: below it, a huge page could not be filled.
constexpr size_t kLargeRoomLeast = size_t(2) << 20;
LargeRoom MapLargeRoom(size_t bytes);
void UnmapLargeRoom(LargeRoom room);
// Moves the pages of `from` to the start of `*into` (at least as large), as they are: no byte is
// copied, and `from` is gone. False when the system cannot: `from` is then as it was, and
// `*into` still room (what it holds is undefined), or empty when it could not be kept.
bool MoveIntoLargeRoom(LargeRoom from, LargeRoom* into);

} // namespace vlt
