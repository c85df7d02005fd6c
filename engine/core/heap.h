#pragma once
// The process heap. A session builds a whole map of tables and lets go of the
// one before it, match after match; the allocator keeps what was freed, in
// pieces, and a long session's resident size creeps up with them. Handing
// the free pages back before such a build keeps it to what is in use.

namespace engine {

// Returns the heap's free pages to the system and merges its free pieces, where
// the C library can; elsewhere it does nothing. It costs a walk of the heap:
// call it before a large build, not every frame.
void ReturnFreeMemory();

}  // namespace engine
