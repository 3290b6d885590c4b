#pragma once
// The C library's heap, tuned for a long-running game. By default glibc raises the size
// above which a block gets its own mapping each time such a block is freed, so after the
// music or a font atlas has come and gone, blocks of megabytes come from the heap and
// stay held by it after they are freed. A fixed threshold gives every large block back to
// the system when it goes; the GL driver's and our small blocks stay in the heap.

#include <cstddef>

namespace rollway {

// Blocks of this size and above are mapped on their own and unmapped when freed.
inline constexpr std::size_t largeBlockBytes = 256 * 1024;

// Call first in main, before any thread starts. Nothing where the C library is not glibc.
void tuneHeapForALongRun();

// Gives the freed pages inside every thread's heap back to the system. A scene load leaves
// its garbage (the files' text and trees, the old scene's objects) spread through the heap,
// and a worker thread's heap is never reused by the main thread: without this it stays
// resident. Under a millisecond; any thread.
void returnFreedHeap();

}  // namespace rollway
