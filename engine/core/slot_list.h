// The members a system walks every frame (components to update, animators, particle effects).
// Removing one leaves a hole, so a walk under way is never disturbed; Compact closes the holes
// outside any walk. Each member keeps its index in an int field named by `Slot` (-1 while not
// listed), so adding and removing cost nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

template <class T, int T::*Slot>
class SlotList {
 public:
  void Add(T& item) {
    if (item.*Slot >= 0) return;
    item.*Slot = static_cast<int>(items_.size());
    items_.push_back(&item);
  }
  void Remove(T& item) {
    const int slot = item.*Slot;
    if (slot < 0) return;
    items_[slot] = nullptr;
    item.*Slot = -1;
    holes_ = true;
  }
  // Calls fn for each member listed when the walk began; members added meanwhile wait for the
  // next walk, members removed meanwhile are skipped.
  template <class F>
  void ForEach(F&& fn) {
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i)
      if (T* item = items_[i]) fn(*item);
  }
  void Compact() {
    if (!holes_) return;
    holes_ = false;
    size_t w = 0;
    for (T* item : items_) {
      if (!item) continue;
      item->*Slot = static_cast<int>(w);
      items_[w++] = item;
    }
    items_.resize(w);
  }
  size_t liveCount() const {
    size_t n = 0;
    for (T* item : items_) n += item != nullptr;
    return n;
  }

 private:
  std::vector<T*> items_;
  bool holes_ = false;
};

}  // namespace engine
