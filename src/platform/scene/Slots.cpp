#include "platform/scene/Slots.h"

namespace rollway {

std::uint32_t Slots::acquire(Object* object) {
    std::uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = std::uint32_t(table_.size());
        table_.emplace_back();
    }
    table_[index].object = object;
    return index;
}

void Slots::release(std::uint32_t index) {
    table_[index].object = nullptr;
    ++table_[index].generation;
    freeList_.push_back(index);
}

}  // namespace rollway
