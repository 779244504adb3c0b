#include "game/ui/block_clicks.h"

#include "engine/core/engine.h"
#include "engine/core/trace.h"

namespace game {
namespace {
void SetFlag(engine::Group& group, bool blockRays) {
  if (group.blocksRaycasts() == blockRays) return;
  group.SetBlocksRaycasts(blockRays);
  engine::Trace::Emit("block", {{"on", blockRays}});
}
}  // namespace

void BlockClicks::Awake() {
  RegisterService(*this, Duplicate::ReplaceEarlier);
  BlockAll.Reset();
  ResolveIfStale();
}

void BlockClicks::ResolveIfStale() {
  if (BlockAll) return;
  // The layer belongs to the scene: after a load the old one is gone and the new one is found
  // by its name.
  if (engine::SceneObject* o = engine().Find("BlockAll"))
    BlockAll = o->GetComponent<engine::Group>();
}

void BlockClicks::SetBlockAll(bool blockRays) {
  ++writeCount_;
  ResolveIfStale();
  if (auto* g = BlockAll.Get()) SetFlag(*g, blockRays);
}

void BlockClicks::SetBlockAllDelay(float time, bool blockRays) {
  ++writeCount_;
  StopAllRoutines();
  StartRoutine("_SetBlockAll", _SetBlockAll(time, blockRays));
}

void BlockClicks::BlockFor(float time) {
  SetBlockAll(true);
  SetBlockAllDelay(time, false);
}

engine::Routine BlockClicks::_SetBlockAll(float time, bool blockRays) {
  ResolveIfStale();
  co_await engine::Seconds(time);
  if (auto* g = BlockAll.Get()) SetFlag(*g, blockRays);
}

}  // namespace game
