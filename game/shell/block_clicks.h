// The click blocker: switches the hit blocking of the scene's full-screen "BlockAll" layer,
// at once or after a delay. A newer delayed change replaces a pending one; an immediate
// change does not cancel it.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/group.h"

namespace game {

class BlockClicks : public engine::Component {
 public:
  // The most recently created blocker, or nullptr.
  static BlockClicks* Instance() { return instance_.Get(); }

  engine::Ref<engine::Group> BlockAll;
  // Bumped by every change asked of the blocker, so another writer of the same flag can tell
  // whether the flag is still its own to clear.
  static inline uint64_t writeCount = 0;

  void SetBlockAll(bool blockRays);
  void SetBlockAllDelay(float time, bool blockRays);

 protected:
  void Awake() override;

 private:
  engine::Routine _SetBlockAll(float time, bool blockRays);
  void ResolveIfStale();

  static inline engine::Ref<BlockClicks> instance_;
};

}  // namespace game
