#pragma once
// The slot table behind ObjectRef: slot index -> (object, generation). A slot's generation
// goes up each time its object is freed, so old handles stop matching. Main thread only.

#include <cstdint>
#include <vector>

namespace rollway {

class Object;

struct SlotEntry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

class Slots {
public:
    static std::uint32_t acquire(Object* object);
    static void release(std::uint32_t index);
    static std::uint32_t generation(std::uint32_t index) { return table_[index].generation; }
    static Object* lookup(std::uint32_t index, std::uint32_t generation) {
        if (index >= table_.size() || table_[index].generation != generation) return nullptr;
        return table_[index].object;
    }

private:
    static inline std::vector<SlotEntry> table_ = std::vector<SlotEntry>(1);   // slot 0 means "no object"
    static inline std::vector<std::uint32_t> freeList_;
};

}  // namespace rollway
