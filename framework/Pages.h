#pragma once
// Memory whose pages are asked for at once.

namespace vlt {

// Fresh memory gets its pages from the system one fault at a time as they are first written:
// thousands for tens of mebibytes. This asks for the whole pages between `from` and `to` in one
// call; where the system cannot, they come as before.
void MakePagesPresent(void* from, void* to);

} // namespace vlt
