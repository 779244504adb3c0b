// The click blocker: switches the hit blocking of the scene's full-screen "BlockAll" layer,
// at once or after a delay. A newer delayed change replaces a pending one; an immediate
// change does not cancel it.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/group.h"
#include "game/ui/service.h"

namespace game {

// A service (game/ui/service.h) whose newest copy takes over: Instance() is the most recently
// created blocker.
class BlockClicks : public engine::Component, public Service<BlockClicks> {
 public:
  static constexpr const char* kServiceName = "BlockClicks (the click blocker)";

  engine::Ref<engine::Group> BlockAll;

  void SetBlockAll(bool blockRays);
  void SetBlockAllDelay(float time, bool blockRays);
  // Blocks taps now and lets them through `time` seconds later: the usual guard of a tap
  // handler or an animation, SetBlockAll(true) then SetBlockAllDelay(time, false).
  //   BlockClicks::Require().BlockFor(1);
  void BlockFor(float time);
  // How many changes have been asked of this blocker, so another writer of the same flag can
  // tell, after a wait, whether the flag is still its own to clear.
  uint64_t writeCount() const { return writeCount_; }

 protected:
  void Awake() override;

 private:
  engine::Routine _SetBlockAll(float time, bool blockRays);
  void ResolveIfStale();

  uint64_t writeCount_ = 0;
};

}  // namespace game
