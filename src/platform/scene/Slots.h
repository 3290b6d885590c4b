#pragma once
// The slot table behind ObjectRef: slot index -> (object, generation). A slot's generation
// goes up each time its object is freed, so old handles stop matching. Main thread only.

#include <cstdint>
#include <vector>

namespace rollway {

class Object;

class Slots {
public:
    static std::uint32_t acquire(Object* object);
    static void release(std::uint32_t index);
    static std::uint32_t generation(std::uint32_t index) { return table()[index].generation; }
    static Object* lookup(std::uint32_t index, std::uint32_t generation) {
        const auto& t = table();
        if (index >= t.size() || t[index].generation != generation) return nullptr;
        return t[index].object;
    }

private:
    struct Slot { Object* object = nullptr; std::uint32_t generation = 1; };
    static std::vector<Slot>& table();
    static std::vector<std::uint32_t>& freeList();
};

}  // namespace rollway
