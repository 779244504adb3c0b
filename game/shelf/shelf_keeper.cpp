#include "game/shelf/shelf_keeper.h"

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "game/shelf/shelf_store.h"

namespace game {

void TraceShelf(const char* action, size_t count) {
  engine::Trace::Emit("shelf", {{"action", action}, {"count", uint64_t(count)}});
}

void ShelfKeeper::Awake() {
  engine().DontDestroyOnLoad(gameObject());
}

void ShelfKeeper::Update() {
  // The shelf reports each write itself; a picture that could not be kept costs the child
  // nothing.
  ShelfOf(engine()).Poll();
}

}  // namespace game
