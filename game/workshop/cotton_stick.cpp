/*
 * Turns pointer events into a few flags and, frame by frame, those flags into stick movement and
 * fill. Begin and end events switch bDrag, move events set bAddCotton and reset timeStop, and
 * Update reads them to steer the stick and raise percent. An easy-touch tap opens the same drag
 * with autoSweep_ set, and Update then supplies the movement itself. Reaching full clears the
 * flags and starts the AddCottonFinished routine, which messages the main camera once the stick
 * has settled.
 */
#include "game/workshop/cotton_stick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "game/shell/game_data.h"
#include "game/ui/access_choices.h"
#include "game/ui/main_camera.h"
#include "game/ui/sound_manager.h"

namespace game {
using engine::Vec2;

void CottonStick::SetGrabbable(bool on) {
  if (auto* box = grabArea.Get()) box->SetEnabled(on);
}

void CottonStick::SetAddCotton(bool on) {
  if (auto* anim = animCottonStick.Get()) anim->SetBool("AddCotton", on);
}

void CottonStick::StartTutorial() {
  bTutorial = true;
  bEnableDrag() = true;
  if (auto* anim = animCottonStick.Get()) {
    anim->SetEnabled(true);
    anim->Play("tutorial");
  }
}

// Schedules the hint again 9 seconds on; that pending call stands until OnBeginDrag cancels it.
void CottonStick::TutorialCottonStickAnimationFinished() {
  if (auto* anim = animCottonStick.Get()) anim->SetEnabled(true);
  bTutorial = false;
  bEnableDrag() = true;
  SetGrabbable(true);
  Invoke("StartTutorial", 9);
}

void CottonStick::OnBeginDrag(const engine::PointerEvent& e) {
  if (bTutorial) {
    SetGrabbable(true);
    bTutorial = false;
    if (auto* anim = animCottonStick.Get()) anim->Play("Default");
  }
  // Once the child has found the stick, the hint never comes back.
  CancelInvoke("StartTutorial");
  // A running sweep holds bDrag true, so a finger put on the stick meanwhile is refused here.
  if (!bEnableDrag() || bDrag || bFinished) return;
  bDrag = true;
  SetAddCotton(true);
  lastDragPosition_ = e.position;
  hasLastDrag_ = true;
}

void CottonStick::OnPointerClick(const engine::PointerEvent& e) {
  // A drag that ends where it began is no tap.
  constexpr float kTapSlop = 24;
  if (!EasyTouch(engine()) || autoSweep_ || (e.position - e.pressPosition).Length() > kTapSlop)
    return;
  // Going through OnBeginDrag applies its guards to taps as well; bDrag still false afterwards
  // means the drag was refused.
  OnBeginDrag(e);
  if (!bDrag) return;
  autoSweep_ = true;
  sweepAngle_ = 0;
  engine::Trace::Emit("sweep", {{"by", "tap"}});
}

void CottonStick::OnDrag(const engine::PointerEvent& e) {
  if (!bDrag || autoSweep_) return;
  if (!hasLastDrag_ || e.position != lastDragPosition_) bAddCotton = true;
  lastDragPosition_ = e.position;
  hasLastDrag_ = true;
  timeStop = 0;
}

void CottonStick::OnEndDrag(const engine::PointerEvent&) {
  // Lifting the finger must not stop a sweep. An ordinary drag leaves percent as it is, so the
  // next one carries on from there.
  if (!bDrag || bFinished || autoSweep_) return;
  SetAddCotton(false);
  bDrag = false;
  bAddCotton = false;
}

// Steps a channel and turns it at either end. With multiples of 5, 250 still climbs to 255 before
// turning, and 10 falls to 5 before turning, so the value fits a byte.
void CottonStick::Bounce(int32_t& channel, int32_t& dir) {
  channel += dir;
  if (channel > 250)
    dir = -5;
  else if (channel <= 9)
    dir = 5;
}

void CottonStick::Update() {
  if (!bDrag || !bEnableDrag()) return;
  const float dt = engine().deltaTime();
  engine::SceneObject& self = gameObject();
  engine::SceneObject* tip = AddCottonTarget.Get();
  engine::Camera* cam = engine::Camera::Main();

  // Follow: the tip chases where it would be if the stick's anchor sat under the finger,
  // held inside the bowl so the stick never leaves the machine.
  if (autoSweep_) {
    // The stick's own steady circle stands in for the finger; every frame is a movement.
    sweepAngle_ += dt * kSweepPace;
    bAddCotton = true;
    timeStop = 0;
  } else if (auto* input = engine().GetSystem<engine::Input>()) {
    x = input->pointerPosition().x;
    y = input->pointerPosition().y;
  }
  // The limits apply to the tip, not to the stick's origin, so offset is added before clamping and
  // taken off again for SetPosition.
  if (tip && cam) {
    const Vec2 offset = tip->position() - self.position();
    Vec2 p = autoSweep_ ? kSweepCentre + Vec2{std::cos(sweepAngle_) * kSweepReach.x,
                                              std::sin(sweepAngle_) * kSweepReach.y}
                        : cam->ScreenToWorld({x, y}, 10) + offset;
    p.x = std::clamp(p.x, kBowlMinX, kBowlMaxX);
    p.y = std::clamp(p.y, kBowlMinY, kBowlMaxY);
    // At 0.016 s a frame, k is 0.16; from 0.1 s up it is capped at 1, so a long frame lands on the
    // target instead of passing it.
    const float k = std::clamp(dt * static_cast<float>(mouseFollowSpeed), 0.0f, 1.0f);
    self.SetPosition(Vec2::Lerp(self.position(), p - offset, k));
  }

  // The clamped target already lies below kGatherBelowY, so the height test below only holds off
  // gathering while the tip is still travelling down.
  if (timeStop > 0.5f) {
    bAddCotton = false;
    SetAddCotton(false);
  } else if (bAddCotton && tip && tip->position().y < kGatherBelowY) {
    // From 0.3 at 0.075 per second, filling takes about 9.3 seconds of gathering.
    percent += dt * addCottonSpeed;
    SetAddCotton(true);
    // The small addend absorbs float rounding: 0.399995 gives 3.99995, which still counts as 4
    // tenths.
    const int tenths = static_cast<int>(std::floor(std::min(percent, 1.0f) * 10 + 1e-4f));
    if (tenths > tenths_) {
      tenths_ = tenths;
      engine::Trace::Emit("fill", {{"value", tenths / 10.0}});
    }
    if (percent >= 1) {
      bFinished = true;
      autoSweep_ = false;
      SetAddCotton(false);
      // With bDrag cleared, Update returns early from the next frame on, so the finish routine
      // starts once and nothing else pulls at the stick's position.
      bDrag = false;
      bAddCotton = false;
      bEnableDrag() = false;
      SetGrabbable(false);
      StartRoutine("AddCottonFinished", AddCottonFinished());
    } else {
      if (auto* body = CottonShape.Get()) {
        if (!body->enabled() && percent > 0.35f) body->SetEnabled(true);
        body->gameObject().SetLocalScale(percent);
      }
      if (auto* strand = AddCottonImage.Get()) strand->gameObject().SetPosition(tip->position());
    }
  } else {
    SetAddCotton(false);
  }

  if (GameData::SelectedFlavor() == 4) {
    // The channels move one step per frame, not per second, and only during a drag.
    Bounce(g, dirG);
    Bounce(r, dirR);
    Bounce(b, dirB);
    if (auto* strand = AddCottonImage.Get()) strand->SetColor(engine::Color::Bytes(r, g, b, 255));
  }
  timeStop += dt;
}

engine::Routine CottonStick::AddCottonFinished() {
  float timeMove = 0;
  if (auto* anim = animCottonStick.Get()) anim->Play("AddCottonFinished");
  co_await engine::Seconds(0.5);

  engine::SceneObject& self = gameObject();
  if (engine::SceneObject* holder = decorationsHolder.Get()) {
    self.SetParent(holder, true);
    self.SetAsFirstSibling();  // beneath the pieces that will be put on the candy
  }
  const Vec2 endPos = kRestPosition;
  co_await engine::Seconds(0.2);

  if (auto* sm = SoundManager::Instance()) sm->Play_Sound(sm->CottonDone);
  // timeMove gains 3 per second, so the glide lasts about a third of a second; each step starts
  // from the current position, which makes it ease in to the end.
  while (timeMove < 1) {
    timeMove += engine().deltaTime() * 3;
    co_await engine::EndOfFrame();
    self.SetPosition(Vec2::Lerp(self.position(), endPos, timeMove));
  }

  SendToMainCamera(engine(), "AddCottonFinished");
  // ShowBottomMenuDly opens decorating 5 seconds after this message, so the animator goes off
  // shortly before that.
  co_await engine::Seconds(4.6);
  if (auto* anim = animCottonStick.Get()) anim->SetEnabled(false);
}

const engine::MessageTable* CottonStick::Messages() const {
  static const auto table = engine::MessageTable()
                                .Add("StartTutorial", &CottonStick::StartTutorial)
                                .Add("TutorialCottonStickAnimationFinished",
                                     &CottonStick::TutorialCottonStickAnimationFinished);
  return &table;
}

}  // namespace game
