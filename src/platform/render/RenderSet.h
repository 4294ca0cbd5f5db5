// The live members of one kind of render component (every enabled SpriteRenderer, say), kept by
// the components themselves as they are enabled and disabled, so a renderer walks exactly what it
// draws instead of searching the scene. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

/// Membership of one component in a RenderSet: where it sits, and when it joined.
struct RenderSetSlot {
    int index = -1;
    /// Joins are numbered, so equal draw orders keep a stable, age-based order.
    uint64_t serial = 0;
};

/// T provides `RenderSetSlot& renderSlot()`. Adding and removing cost O(1).
template <class T>
class RenderSet {
  public:
    /// Adds `item` unless it is already in; it joins as the newest.
    void Add(T& item) {
        RenderSetSlot& slot = item.renderSlot();
        if (slot.index >= 0) return;
        slot.index = static_cast<int>(items_.size());
        slot.serial = ++serial_;
        items_.push_back(&item);
    }
    /// Removes `item`; harmless when it is not in.
    void Remove(T& item) {
        RenderSetSlot& slot = item.renderSlot();
        if (slot.index < 0) return;
        const auto at = static_cast<size_t>(slot.index);
        T* last = items_.back();
        items_[at] = last;
        last->renderSlot().index = slot.index;
        items_.pop_back();
        slot.index = -1;
    }
    /// In no particular order; sort by (order, serial) to draw.
    const std::vector<T*>& items() const { return items_; }

  private:
    std::vector<T*> items_;
    uint64_t serial_ = 0;
};
