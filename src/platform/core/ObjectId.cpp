/*
 * Slots are reused through a free list, and a generation count tells an old id from the slot's new
 * holder.
 */
#include "platform/core/ObjectId.h"

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays dead
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectRegistry::Acquire() {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    // Slot 3 released at generation 1 comes back as {3, 2}, so a kept {3, 1} tests dead.
    slot.generation++;
    slot.alive = true;
    return {index, slot.generation};
}

void ObjectRegistry::Release(ObjectId id) {
    auto& slots = Slots();
    // A second push of the same index would hand one slot to two objects.
    if (!IsAlive(id)) return;
    slots[id.index].alive = false;
    FreeList().push_back(id.index);
}
