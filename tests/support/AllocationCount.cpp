/*
 * Sends the replaced forms of operator new through allocate, which adds to a per-thread tally
 * while at least one count is open. A count notes the tally when it is built, and made() returns
 * the growth since, so counts can nest. The tally and the open depth are thread-local, so a count
 * must be built, read and destroyed on the same thread.
 */
#include "support/AllocationCount.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t allocations = 0;
thread_local int open = 0;

void* allocate(std::size_t size, std::size_t align = 0) {
    if (open) ++allocations;
    // malloc(0) may return null, which would be thrown as bad_alloc below.
    if (size == 0) size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become 64.
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                 : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, std::size_t(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
// free takes memory from malloc and aligned_alloc alike, so the sized and aligned forms ignore
// their extra arguments.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace rollway::test {

AllocationCount::AllocationCount() : start_(allocations) { ++open; }
AllocationCount::~AllocationCount() { --open; }
std::uint64_t AllocationCount::made() const { return allocations - start_; }

}  // namespace rollway::test
