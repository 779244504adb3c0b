#include "game/shell/block_clicks.h"

#include "engine/core/engine.h"

namespace game {

void BlockClicks::Awake() {
  instance_ = this;
  BlockAll.Reset();
  ResolveIfStale();
}

void BlockClicks::ResolveIfStale() {
  if (BlockAll) return;
  // The layer belongs to the scene: after a load the old one is gone and the new one is found
  // by its name.
  if (engine::SceneObject* o = engine().Find("BlockAll")) BlockAll = o->GetComponent<engine::Group>();
}

void BlockClicks::SetBlockAll(bool blockRays) {
  ResolveIfStale();
  if (auto* g = BlockAll.Get()) g->SetBlocksRaycasts(blockRays);
}

void BlockClicks::SetBlockAllDelay(float time, bool blockRays) {
  StopAllRoutines();
  StartRoutine("_SetBlockAll", _SetBlockAll(time, blockRays));
}

engine::Routine BlockClicks::_SetBlockAll(float time, bool blockRays) {
  ResolveIfStale();
  co_await engine::Seconds(time);
  if (auto* g = BlockAll.Get()) g->SetBlocksRaycasts(blockRays);
}

}  // namespace game
