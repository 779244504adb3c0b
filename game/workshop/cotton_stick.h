// The stick the child sweeps through the running machine. While it is dragged with its tip in
// the bowl and the finger keeps moving, cotton gathers: the fill level rises from 0.3 to 1 and
// the cotton body grows with it; for the magic flavor the strand being wound on runs through
// the rainbow. Full, it plays its finish, moves into the decorations holder to its resting
// place and tells the workshop controller. A hint shows how to move it until the first drag.
#pragma once

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"

namespace game {

class CottonStick : public engine::Component,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::EndDragHandler,
                    public engine::PointerClickHandler {
 public:
  // The cotton body in the chosen shape (the child "Cotton"); hidden until 0.35 full.
  engine::Ref<engine::Image> CottonShape;
  // States "tutorial", "Default", "AddCottonFinished"; bool "AddCotton".
  engine::Ref<engine::Animator> animCottonStick;
  bool bDrag = false;
  // One value for the run, kept by the engine: a finished stick leaves it false until the
  // next hint call.
  static bool& bEnableDrag() { return engine::Engine::Current().Local<DragSwitch>().on; }
  float x = 0, y = 0;  // latest pointer position, screen pixels
  bool bFinished = false;
  int32_t mouseFollowSpeed = 10;  // per second
  bool bTutorial = false;
  int32_t r = 0, g = 120, b = 240;  // rainbow channels, 0..255
  int32_t dirR = 5, dirG = 5, dirB = 5;
  float percent = 0.3f;           // fill level; full at 1
  float addCottonSpeed = 0.075f;  // fill per second of gathering
  bool bAddCotton = false;
  float timeStop = 0;  // seconds since the last drag movement, during drags
  engine::Ref<engine::SceneObject> AddCottonTarget;  // the gathering point at the tip
  engine::Ref<engine::Image> AddCottonImage;         // the strand being wound on
  // Set by the builder from the stick's tree, which never changes: the two pictures of the
  // chosen stick (children 0 and 3), the box collider of the child "Stick" by which the finger
  // grabs it, and the "DecorationsHolder" beside its parent, where the full stick goes.
  engine::Ref<engine::Image> stickBack, stickFront;
  engine::Ref<engine::BoxCollider> grabArea;
  engine::Ref<engine::SceneObject> decorationsHolder;

  // The bowl the tip is held in, the line below which it gathers, and the resting place.
  static constexpr float kBowlMinX = -1.45f, kBowlMaxX = 0.7f;
  static constexpr float kBowlMinY = -3.05f, kBowlMaxY = -2.39f;
  static constexpr float kGatherBelowY = -1.15f;
  static constexpr engine::Vec2 kRestPosition{0, -2.2f};
  // Easy touch: the circle the stick sweeps by itself after a tap, in the middle of the bowl,
  // and its pace (radians per second: a turn in about 1.6 s, as a child stirs).
  static constexpr engine::Vec2 kSweepCentre{(kBowlMinX + kBowlMaxX) / 2,
                                             (kBowlMinY + kBowlMaxY) / 2};
  static constexpr engine::Vec2 kSweepReach{(kBowlMaxX - kBowlMinX) * 0.4f,
                                            (kBowlMaxY - kBowlMinY) * 0.4f};
  static constexpr float kSweepPace = 4.0f;

  void StartTutorial();
  void TutorialCottonStickAnimationFinished();

  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;
  // Easy touch: a tap sets the stick sweeping by itself until it is full.
  void OnPointerClick(const engine::PointerEvent& e) override;
  bool sweepingByItself() const { return autoSweep_; }

  const engine::MessageTable* Messages() const override;

 protected:
  void Update() override;

 private:
  engine::Routine AddCottonFinished();
  void SetGrabbable(bool on);
  void SetAddCotton(bool on);
  static void Bounce(int32_t& channel, int32_t& dir);

  engine::Vec2 lastDragPosition_{};
  bool hasLastDrag_ = false;
  int tenths_ = 3;  // the last tenth of fill reported
  bool autoSweep_ = false;
  float sweepAngle_ = 0;
  struct DragSwitch {
    bool on = true;
  };
};

}  // namespace game
