#include "game/shelf/shelf_store.h"

#include <utility>

#include "engine/core/engine.h"

namespace game {

// The first cut keeps nothing yet: every call answers as for a shelf without a folder.
struct ShelfStore::Worker {
  std::vector<Written> done;
};

ShelfStore::ShelfStore(std::string folder)
    : folder_(std::move(folder)), worker_(std::make_unique<Worker>()) {}

ShelfStore::~ShelfStore() = default;

void ShelfStore::Save(ShelfImage) {
  worker_->done.push_back({.saved = false, .name = {}, .why = "the shelf keeps nothing yet"});
}

std::vector<ShelfStore::Written> ShelfStore::Poll() {
  return std::exchange(worker_->done, {});
}

bool ShelfStore::busy() const {
  return false;
}

std::vector<std::string> ShelfStore::Names() {
  return {};
}

bool ShelfStore::Load(const std::string& name, ShelfImage&, std::string& why, int) {
  why = name + ": the shelf keeps nothing yet";
  return false;
}

bool ShelfStore::Delete(const std::string& name, std::string& why) {
  why = name + ": the shelf keeps nothing yet";
  return false;
}

bool ShelfStore::DeleteAll(std::string& why) {
  why = "the shelf keeps nothing yet";
  return false;
}

bool ShelfStore::Restore(const std::string& name, std::string& why) {
  why = name + ": the shelf keeps nothing yet";
  return false;
}

std::vector<std::string> ShelfStore::BinNames() {
  return {};
}

ShelfStore& ShelfOf(engine::Engine& engine) {
  struct Slot {
    std::unique_ptr<ShelfStore> store;
  };
  Slot& slot = engine.Local<Slot>();
  if (!slot.store) slot.store = std::make_unique<ShelfStore>(std::string{});
  return *slot.store;
}

}  // namespace game
