#pragma once
// Counts the heap allocations made through operator new on the calling thread while a
// count is open: what our code (and the standard library on its behalf) asks for. The
// physics library allocates with malloc of its own and is not counted. The test binary
// replaces the global operator new for this (AllocationCount.cpp).

#include <cstdint>

namespace rollway::test {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    // Allocations since this count opened.
    std::uint64_t made() const;

private:
    std::uint64_t start_;
};

}  // namespace rollway::test
