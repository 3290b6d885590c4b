/*
 * Hands out table slots, the last freed first, growing the table only when none is free.
 */
#include "platform/scene/Slots.h"

namespace rollway {

Slots::Claim Slots::acquire(Object* object) {
    std::uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = std::uint32_t(table_.size());
        table_.emplace_back();
    }
    table_[index].object = object;
    return {index, table_[index].generation};
}

// Once per claim: a second release would list the slot twice and let two objects share it.
void Slots::release(std::uint32_t index) {
    Entry& e = table_[index];
    e.object = nullptr;
    ++e.generation;
    freeList_.push_back(index);
}

}  // namespace rollway
