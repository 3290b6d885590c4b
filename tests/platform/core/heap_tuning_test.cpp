// After a large block has come and gone, the next large blocks still get mappings of their
// own and go back to the system when freed, instead of staying held by the heap; small
// blocks freed in the middle of the heap (a scene load's garbage) go back when asked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "platform/core/HeapTuning.h"

namespace rollway {
namespace {

std::size_t mappedBytes() { return mallinfo2().hblkhd; }

void* volatile seen;   // the compiler may not drop a block that escapes here

void* take(std::size_t bytes) {
    void* p = std::malloc(bytes);
    std::memset(p, 1, bytes);
    seen = p;
    return p;
}

TEST(HeapTuning, LargeBlocksAreMappedOnTheirOwnEvenAfterABiggerOneWasFreed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's heap";
#endif
    tuneHeapForALongRun();
    std::free(take(8 << 20));   // the music, read and handed over
    const std::size_t before = mappedBytes();
    for (std::size_t bytes : {largeBlockBytes, std::size_t(1) << 20, std::size_t(4) << 20}) {
        void* block = take(bytes);
        EXPECT_GE(mappedBytes(), before + bytes) << bytes << " bytes came from the heap";
        std::free(block);
        EXPECT_EQ(mappedBytes(), before) << bytes << " bytes were not given back";
    }
    // Small blocks stay in the heap.
    void* small = take(largeBlockBytes / 4);
    EXPECT_EQ(mappedBytes(), before);
    std::free(small);
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

TEST(HeapTuning, SmallBlocksFreedBelowALiveOneGoBackWhenAsked) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's heap";
#endif
    tuneHeapForALongRun();
    constexpr std::size_t block = 4096, count = 4096;   // 16 MB of a load's small blocks
    std::vector<void*> garbage;
    for (std::size_t i = 0; i < count; ++i) garbage.push_back(take(block));
    void* kept = take(64);   // what the load made to keep, above its garbage: the heap cannot shrink from its top
    for (void* p : garbage) std::free(p);
    const std::size_t held = residentBytes();
    returnFreedHeap();
    const std::size_t after = residentBytes();
    EXPECT_LT(after + block * count / 2, held) << "of " << held << " bytes resident, " << after << " stay";
    std::free(kept);
}

}  // namespace
}  // namespace rollway
