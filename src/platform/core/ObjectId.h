// Generation-checked ids for engine objects: a stale id resolves to nothing instead of to freed
// memory, so references that outlive their target are safe to test.
#pragma once

#include <cstdint>
#include <vector>

/// Identity of a live engine object. Index 0 is never used, so a default id is always dead.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

/// Process-wide table of live objects. Main thread only.
class ObjectRegistry {
  public:
    /// Reserves a fresh id; it is alive until Release.
    static ObjectId Acquire();
    /// Marks the id dead; every copy of it now tests dead. Harmless twice.
    static void Release(ObjectId id);
    static bool IsAlive(ObjectId id) {
        auto& slots = Slots();
        return id.index != 0 && id.index < slots.size() &&
               slots[id.index].generation == id.generation && slots[id.index].alive;
    }

  private:
    struct Slot {
        uint32_t generation = 0;
        bool alive = false;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

/// A weak reference to an engine object of type T (a GameObject or a Component). It reads as
/// null once its target is destroyed, and never dangles.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), id_(target ? target->id() : ObjectId{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or nullptr when it was never set or has been destroyed.
    T* get() const { return ObjectRegistry::IsAlive(id_) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

  private:
    T* target_ = nullptr;
    ObjectId id_;
};
