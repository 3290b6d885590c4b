#pragma once
// The slot table behind ObjectRef, one per engine: slot index -> (object, generation). A
// slot's generation goes up each time its object is freed, so handles to that object stop
// matching, and a handle to a destroyed object never names the slot's next occupant.
// Main thread only.

#include <cstdint>
#include <vector>

namespace rollway {

class Object;

class Slots {
public:
    struct Claim {
        std::uint32_t index;
        std::uint32_t generation;
    };
    Claim acquire(Object* object);
    void release(std::uint32_t index);

    // The object a handle names, or null once that object is gone.
    Object* lookup(std::uint32_t index, std::uint32_t generation) const {
        if (index >= table_.size()) return nullptr;
        const Entry& e = table_[index];
        return e.generation == generation ? e.object : nullptr;
    }
    // Whether `object` is the live holder of that slot and generation.
    bool owns(std::uint32_t index, std::uint32_t generation, const Object* object) const {
        return object && lookup(index, generation) == object;
    }
    std::size_t liveCount() const { return table_.size() - freeList_.size(); }
    std::size_t size() const { return table_.size(); }   // slots ever made, live or free

private:
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Entry> table_;
    std::vector<std::uint32_t> freeList_;
};

}  // namespace rollway
