/*
 * Gives each EngineObject a slot in one shared table for its lifetime, so a weak handle can be
 * checked before use. Construction goes through Acquire, destruction through ReleaseSlot, and
 * Resolve returns the object only while the handle's generation matches its slot's. Freed slots
 * are chained through nextFree and reused last in, first out; index 0 ends the chain.
 */
#include "engine/core/handle.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

struct Slot {
  EngineObject* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the null handle
  uint32_t firstFree = 0;
  uint32_t live = 0;
};

Table& TheTable() {
  static Table table;
  return table;
}

Handle Acquire(EngineObject* object) {
  Table& t = TheTable();
  uint32_t index;
  if (t.firstFree != 0) {
    index = t.firstFree;
    t.firstFree = t.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  // Taken only after emplace_back, which may move the slots and invalidate earlier references.
  Slot& s = t.slots[index];
  s.object = object;
  ++t.live;
  return {index, s.generation};
}

void ReleaseSlot(Handle h) {
  Table& t = TheTable();
  if (h.index == 0 || h.index >= t.slots.size()) return;
  Slot& s = t.slots[h.index];
  if (s.generation != h.generation) return;
  s.object = nullptr;
  // Ages out old handles: after {5, 1} is released, the next object in slot 5 gets {5, 2} and {5,
  // 1} resolves to null. A wrap skips 0.
  if (++s.generation == 0) s.generation = 1;
  s.nextFree = t.firstFree;
  t.firstFree = h.index;
  --t.live;
}

}  // namespace

namespace handles {
EngineObject* Resolve(Handle h) {
  const Table& t = TheTable();
  if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}
uint32_t LiveCount() {
  return TheTable().live;
}
void ReadOfEmpty(Handle h) {
  if (h.IsNull())
    std::fprintf(stderr, "cotton-candy: a weak reference that was never set was read\n");
  else
    std::fprintf(stderr,
                 "cotton-candy: invariant broken: a weak reference was read after its object "
                 "was destroyed (slot %u, generation %u)\n",
                 h.index, h.generation);
  std::fflush(stderr);
  std::abort();
}
}  // namespace handles

EngineObject::EngineObject() : handle_(Acquire(this)) {}
EngineObject::EngineObject(const EngineObject&) : handle_(Acquire(this)) {}
// Runs after the derived destructors, so the handle still resolves while they execute.
EngineObject::~EngineObject() {
  ReleaseSlot(handle_);
}

}  // namespace engine
