#include "game/shelf/shelf_keeper.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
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
  ShelfStore& shelf = ShelfOf(engine());
  for (const ShelfStore::Written& w : shelf.Poll()) {
    // A picture that could not be kept costs the child nothing; the game goes on.
    if (!w.saved) engine::Log("shelf", "the candy's picture was not kept: " + w.why);
    TraceShelf(w.saved ? "saved" : "skipped", shelf.Names().size());
  }
}

}  // namespace game
