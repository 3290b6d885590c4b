#include "platform/scene/Slots.h"

namespace rollway {

std::vector<Slots::Slot>& Slots::table() {
    static std::vector<Slot> t(1);  // slot 0 means "no object"
    return t;
}

std::vector<std::uint32_t>& Slots::freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}

std::uint32_t Slots::acquire(Object* object) {
    auto& t = table();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = std::uint32_t(t.size());
        t.emplace_back();
    }
    t[index].object = object;
    return index;
}

void Slots::release(std::uint32_t index) {
    auto& t = table();
    t[index].object = nullptr;
    ++t[index].generation;
    freeList().push_back(index);
}

}  // namespace rollway
