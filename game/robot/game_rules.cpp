#include "game/robot/game_rules.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/routine_scheduler.h"
#include "engine/ui/group.h"
#include "game/shell/level_transition.h"
#include "game/ui/block_clicks.h"
#include "game/ui/escape_button_manager.h"
#include "game/ui/sound_manager.h"
#include "game/workshop/gameplay.h"

namespace game::robot {
namespace {
// A blocker on for longer than this with nothing timed running to end it is stuck. The
// workshop's own choreography (the machine coming in) blocks for longer while its routine
// runs; past the second bound the blocker counts as stuck whatever runs.
constexpr double kMaxBlockedSeconds = 5.0;
constexpr double kMaxBlockedWhileTimed = 30.0;
constexpr const char* kServiceNames[4] = {
    "curtain (LevelTransition)", "click blocker (BlockClicks)", "sound manager (SoundManager)",
    "back-key manager (EscapeButtonManager)"};
// The objects the controllers of every played scene find by name.
constexpr const char* kLookedUp[] = {"Main Camera", "Canvas", "BlockAll"};
constexpr const char* kPlayedScenes[] = {"HomeScene", "Gameplay", "Gameplay2"};

template <class F>
void Walk(const engine::SceneObject& o, F&& f) {
  if (o.isDestroyed()) return;
  f(o);
  for (size_t i = 0; i < o.childCount(); ++i) Walk(*o.child(i), f);
}

// Whether a routine or a delayed call of the scene's controllers (not of the services that
// live for the whole run) is still to come.
bool TimedWorkRuns(engine::Engine& e) {
  bool any = false;
  e.scheduler().ForEachPendingOwner([&](engine::Handle h) {
    auto* c = dynamic_cast<engine::Component*>(engine::handles::Resolve(h));
    if (c && !dynamic_cast<game::SoundManager*>(c) &&
        !dynamic_cast<game::EscapeButtonManager*>(c) && !dynamic_cast<game::LevelTransition*>(c))
      any = true;
  });
  return any;
}

bool HasObjectNamed(const engine::Engine& e, const char* name) {
  bool found = false;
  for (auto& r : e.roots())
    Walk(*r, [&](const engine::SceneObject& o) { found = found || o.name() == name; });
  return found;
}
}  // namespace

// What a component is to the rules. The answer follows from its type alone, so it is worked out
// with dynamic_cast once per type and then looked up: the walk runs before every frame, over
// every component, and a chain of failed casts each frame was most of the monkey's time.
GameRules::Role GameRules::RoleOf(const engine::Component& c) {
  const std::type_info* type = &typeid(c);
  if (auto it = roles_.find(type); it != roles_.end()) return it->second;
  const engine::Component* p = &c;
  Role role = Role::Other;
  if (dynamic_cast<const game::LevelTransition*>(p))
    role = Role::Curtain;
  else if (dynamic_cast<const game::BlockClicks*>(p))
    role = Role::Blocker;
  else if (dynamic_cast<const game::SoundManager*>(p))
    role = Role::Sounds;
  else if (dynamic_cast<const game::EscapeButtonManager*>(p))
    role = Role::BackKey;
  else if (dynamic_cast<const engine::AudioSource*>(p))
    role = Role::Source;
  else if (dynamic_cast<const game::Gameplay*>(p))
    role = Role::Workshop;
  roles_.emplace(type, role);
  return role;
}

int GameRules::phase() const {
  return gameplay_.IsNull() || !engine::handles::Resolve(gameplay_) ? 0 : lastPhase_;
}

std::string GameRules::Check(engine::Engine& e) {
  const std::string& scene = e.activeSceneName();
  const double now = e.time();
  if (scene != lastScene_) {
    lastScene_ = scene;
    sceneFrames_ = 0;
    blockedSince_ = -1;
  } else {
    ++sceneFrames_;
  }
  scenesSeen_.insert(scene);
  const bool passing = scene == "TransitionScene";

  int services[4] = {};
  int sourcesWithVoice = 0;
  const game::Gameplay* gameplay = nullptr;
  for (auto& r : e.roots())
    Walk(*r, [&](const engine::SceneObject& o) {
      for (auto& c : o.components()) {
        const engine::Component* p = c.get();
        switch (const Role role = RoleOf(*p)) {
          case Role::Curtain:
          case Role::Blocker:
          case Role::Sounds:
          case Role::BackKey:
            ++services[static_cast<int>(role)];
            break;
          case Role::Source:
            sourcesWithVoice += dynamic_cast<const engine::AudioSource*>(p)->holdsVoice();
            break;
          case Role::Workshop:
            gameplay = dynamic_cast<const game::Gameplay*>(p);
            break;
          case Role::Other:
            break;
        }
      }
    });

  // The phase within one visit of the workshop.
  if (gameplay) {
    const int phase = gameplay->GamePhase;
    phasesSeen_.insert(phase);
    if (gameplay->GetHandle() != gameplay_) {
      gameplay_ = gameplay->GetHandle();
    } else if (phase < lastPhase_ && !(lastPhase_ == 11 && phase == 10)) {
      return "the workshop phase went back from " + std::to_string(lastPhase_) + " to " +
             std::to_string(phase) + " within one visit";
    }
    lastPhase_ = phase;
  }

  // One of each service, from the moment it first exists; the in-between scene's curtain only
  // forwards and goes with its scene.
  if (!passing)
    for (int i = 0; i < 4; ++i) {
      if (services[i] > 0) servicesSeen_[i] = true;
      if (services[i] > 1 || (servicesSeen_[i] && services[i] == 0))
        return "there are " + std::to_string(services[i]) + " of the " + kServiceNames[i] +
               ", not exactly one";
    }

  if (auto* audio = e.GetSystem<engine::AudioSystem>();
      audio && audio->openVoices() != sourcesWithVoice)
    return "an audio channel leaked: " + std::to_string(audio->openVoices()) + " voices open for " +
           std::to_string(sourcesWithVoice) + " sources that hold one";

  const bool played = std::find(std::begin(kPlayedScenes), std::end(kPlayedScenes), scene) !=
                      std::end(kPlayedScenes);
  if (played && sceneFrames_ % 30 == 1)
    for (const char* name : kLookedUp)
      if (!HasObjectNamed(e, name))
        return std::string("the object '") + name +
               "' that the controllers look up is missing from " + scene;

  // The blocker, outside the curtain's loads.
  const auto* curtain = game::LevelTransition::Instance();
  const bool loading = passing || (curtain && curtain->bLoadScene);
  const engine::SceneObject* blockObject = e.Find("BlockAll");
  const auto* block = blockObject ? blockObject->GetComponent<engine::Group>() : nullptr;
  const bool blocked = block && block->enabled() && block->blocksRaycasts();
  if (!blocked || loading) {
    blockedSince_ = -1;
  } else if (blockedSince_ < 0) {
    blockedSince_ = now;
  } else if (const double on = now - blockedSince_;
             on > kMaxBlockedWhileTimed || (on > kMaxBlockedSeconds + 1e-6 && !TimedWorkRuns(e))) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "the click blocker has been on for %.1f s of game time outside a scene load "
                  "(since t=%.3f)",
                  now - blockedSince_, blockedSince_);
    return buf;
  }
  return "";
}

}  // namespace game::robot
