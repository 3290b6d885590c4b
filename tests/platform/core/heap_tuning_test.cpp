// After a large block has come and gone, the next large blocks still get mappings of their
// own and go back to the system when freed, instead of staying held by the heap.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <malloc.h>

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

}  // namespace
}  // namespace rollway
