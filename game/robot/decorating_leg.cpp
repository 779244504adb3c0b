// The robot's decorating leg: from phase 10 it places pieces from the three groups, drags one
// far off the candy and back, turns and scales one with the frame's handle, deletes one and
// presses Next; in phase 11 it picks a bag, a bow, a toy (and puts it down beside the candy)
// and a background, and presses Next again. Every step is a tap or a drag at the screen spot
// where the thing is drawn; with easy touch on, every step is a tap: a piece goes where the
// robot taps the candy, the handle turns and grows it by taps on its halves.
#include "game/robot/legs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/group.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"
#include "game/decorating/easy_touch.h"
#include "game/ui/access_choices.h"

namespace game::robot {
namespace {
using engine::Vec2;

class DecoratingLeg : public Leg {
 public:
  const char* name() const override { return "decorating"; }
  bool Plays(Robot& r) override {
    return r.Scene() == "Gameplay" && (r.Phase() == 10 || r.Phase() == 11);
  }
  void Act(Robot& r) override;

 private:
  // The steps, in order; each returns true once done.
  bool PickGroup(Robot& r, int group);
  bool PickPicture(Robot& r);
  bool DragActiveTo(Robot& r, Vec2 world);
  bool DragFarOutAndBack(Robot& r);
  bool TurnAndScale(Robot& r);
  bool TapTurnAndGrow(Robot& r);
  bool TapSelect(Robot& r);
  bool SelectAndDelete(Robot& r);
  bool TapByName(Robot& r, const char* name);
  DecorationTransform* Tool(Robot& r) { return r.engine().FindObjectOfType<DecorationTransform>(); }
  DecorationsMenuScript* Menu(Robot& r) {
    return r.engine().FindObjectOfType<DecorationsMenuScript>();
  }
  std::string GroupPath(int group) const {
    return std::string("DecorationsMenu/UIFooterHolder1/") +
           (group > 3 ? "Decorations2" : "Decorations1") + "/ButtonDecoration" +
           std::to_string(group);
  }

  int step_ = 0;
  int lastPhase_ = 0;
  int handleTaps_ = 0;
  engine::Ref<engine::SceneObject> firstPiece_;
};

bool DecoratingLeg::TapByName(Robot& r, const char* name) {
  engine::SceneObject* o = r.Find(name);
  if (!r.TakesTaps(o)) return false;
  r.Tap(*o);
  return true;
}

bool DecoratingLeg::PickGroup(Robot& r, int group) {
  engine::SceneObject* b = r.Find("Canvas/" + GroupPath(group));
  if (!r.TakesTaps(b)) return false;
  r.Tap(*b);
  r.Wait(0.7);  // the row comes in
  return true;
}

bool DecoratingLeg::PickPicture(Robot& r) {
  DecorationsMenuScript* menu = Menu(r);
  if (!menu || !menu->DecorationsButtonsHolder) return false;
  engine::SceneObject* row = menu->DecorationsButtonsHolder.Get();
  // One of the pictures a child sees without scrolling.
  std::vector<engine::SceneObject*> seen;
  for (size_t i = 0; i < row->childCount(); ++i)
    if (r.TakesTaps(row->child(i))) seen.push_back(row->child(i));
  if (seen.empty()) return false;
  const size_t pick = static_cast<size_t>(r.Random(0, static_cast<float>(seen.size())));
  r.Tap(*seen[std::min(pick, seen.size() - 1)]);
  r.Wait(0.7);  // the blocker lets go after half a second
  return true;
}

bool DecoratingLeg::DragActiveTo(Robot& r, Vec2 world) {
  DecorationTransform* tool = Tool(r);
  engine::SceneObject* piece = tool ? tool->ActiveDecoration.Get() : nullptr;
  if (!piece) return false;
  if (EasyTouch(r.engine())) {
    // A tap on the candy moves the piece there, but one on a handle would turn or delete it:
    // the first of a few spots near the one wanted that is clear of both handles.
    const float clear = 1.6f * (tool->ButtonScale ? PieceRadius(*tool->ButtonScale) : 0.3f);
    std::vector<Vec2> keepOff;
    for (const auto& h : {tool->ButtonScale, tool->ButtonDelete})
      if (h) keepOff.push_back(h->position());
    // Nor on another piece, which the tap would select instead.
    if (DecorationsMenuScript* menu = Menu(r))
      for (const auto* list : {&menu->decorationsGroup1, &menu->decorationsGroup2})
        for (const auto& c : *list)
          if (c && &c->gameObject() != piece) keepOff.push_back(c->gameObject().position());
    auto clearOfHandles = [&](Vec2 p) {
      for (Vec2 k : keepOff)
        if (Vec2::Distance(p, k) < clear) return false;
      return true;
    };
    for (const Vec2 p :
         {world, Vec2{-world.x, world.y}, world + Vec2{0, 0.6f}, world + Vec2{0, -0.6f}}) {
      if (!clearOfHandles(p)) continue;
      r.TapAt(r.WorldToScreen(p));
      r.Wait(0.4);
      break;
    }
    return true;
  }
  const Vec2 from = r.WorldToScreen(piece->position());
  const Vec2 to = r.WorldToScreen(world);
  std::vector<Vec2> path;
  for (int i = 0; i <= 24; ++i) path.push_back(from + (to - from) * (i / 24.0f));
  for (int i = 0; i < 12; ++i) path.push_back(to);  // hold while it settles
  r.Drag(path);
  r.Wait(0.3);
  return true;
}

bool DecoratingLeg::DragFarOutAndBack(Robot& r) {
  DecorationTransform* tool = Tool(r);
  engine::SceneObject* piece = tool ? tool->ActiveDecoration.Get() : nullptr;
  if (!piece) return false;
  const Vec2 start = piece->position();
  const Vec2 far{start.x < 0 ? -3.2f : 3.2f, start.y + 0.6f};
  std::vector<Vec2> path;
  auto line = [&](Vec2 a, Vec2 b, int n) {
    for (int i = 1; i <= n; ++i) path.push_back(r.WorldToScreen(a + (b - a) * (float(i) / n)));
  };
  path.push_back(r.WorldToScreen(start));
  line(start, far, 30);
  line(far, far + Vec2{0, -1.2f}, 20);  // slides along the edge
  line(far + Vec2{0, -1.2f}, start, 30);
  for (int i = 0; i < 12; ++i) path.push_back(path.back());
  r.Drag(path);
  r.Wait(0.3);
  return true;
}

bool DecoratingLeg::TurnAndScale(Robot& r) {
  DecorationTransform* tool = Tool(r);
  if (!tool || !tool->ButtonScale || !tool->canvasGroup || !tool->canvasGroup->interactable())
    return false;
  const Vec2 c = tool->gameObject().position();
  const Vec2 handle = tool->ButtonScale->position();
  // A quarter turn up and a little larger.
  const Vec2 rel = handle - c;
  std::vector<Vec2> path;
  for (int i = 0; i <= 30; ++i) {
    const float a = 0.9f * float(i) / 30, grow = 1 + 0.2f * float(i) / 30;
    const Vec2 p{rel.x * std::cos(a) - rel.y * std::sin(a),
                 rel.x * std::sin(a) + rel.y * std::cos(a)};
    path.push_back(r.WorldToScreen(c + p * grow));
  }
  r.Drag(path);
  r.Wait(0.3);
  return true;
}

// Easy touch: a tap on a placed piece that is not the one selected selects it.
bool DecoratingLeg::TapSelect(Robot& r) {
  DecorationTransform* tool = Tool(r);
  engine::SceneObject* piece = firstPiece_.Get();
  if (!tool) return false;
  if (!piece) return true;  // gone already: nothing to select
  if (tool->ActiveDecoration.Get() == piece && tool->canvasGroup &&
      tool->canvasGroup->interactable())
    return true;
  r.TapAt(r.WorldToScreen(piece->position()));
  r.Wait(0.4);  // the frame fades in
  return false;
}

// Easy touch: two taps on the handle's inner half (a turn of 30 degrees), two on its outer half
// (a fifth larger).
bool DecoratingLeg::TapTurnAndGrow(Robot& r) {
  DecorationTransform* tool = Tool(r);
  if (!tool || !tool->ButtonScale || !tool->canvasGroup || !tool->canvasGroup->interactable())
    return false;
  const Vec2 c = tool->gameObject().position();
  const Vec2 handle = tool->ButtonScale->position();
  const Vec2 out = handle - c;
  const float len = out.Length();
  if (len <= 0) return false;
  // One tap a decision: the handle moves with each turn and each growth.
  const Vec2 half = out * (0.45f * PieceRadius(*tool->ButtonScale) / len);
  r.TapAt(r.WorldToScreen(handleTaps_ < 2 ? handle - half : handle + half));
  r.Wait(0.3);
  return ++handleTaps_ == 4;
}

bool DecoratingLeg::SelectAndDelete(Robot& r) {
  DecorationTransform* tool = Tool(r);
  engine::SceneObject* piece = firstPiece_.Get();
  if (!tool || !piece) return false;
  if (tool->ActiveDecoration.Get() != piece) {
    r.TapAt(r.WorldToScreen(piece->position()));
    r.Wait(0.4);  // the frame fades in
    return false;
  }
  if (!tool->canvasGroup->interactable()) return false;
  r.TapAt(r.WorldToScreen(tool->ButtonDelete->position()));
  r.Wait(0.4);
  return true;
}

void DecoratingLeg::Act(Robot& r) {
  const int phase = r.Phase();
  if (phase != lastPhase_) {
    lastPhase_ = phase;
    r.Wait(1.2);  // the menu settles
    return;
  }
  // Where pieces are put down: spread over the candy, then a toy beside it.
  const Vec2 spots[3] = {{-0.55f, 0.25f}, {0.55f, 0.1f}, {0, -0.45f}};
  switch (step_) {
    // ---- Phase 10: on the candy.
    case 0:
    case 3:
    case 6:
      if (phase == 10 && PickGroup(r, 1 + step_ / 3)) ++step_;
      break;
    case 1:
    case 4:
    case 7:
      if (PickPicture(r)) ++step_;
      break;
    case 2:
    case 5:
    case 8:
      if (step_ == 2) firstPiece_ = Tool(r) ? Tool(r)->ActiveDecoration : nullptr;
      if (DragActiveTo(r, spots[step_ / 3])) {
        if (step_ == 8) r.Screenshot("Gameplay-placed", 0.5);
        ++step_;
      }
      break;
    case 9:
      if (EasyTouch(r.engine()) ? TapSelect(r) : DragFarOutAndBack(r)) ++step_;
      break;
    case 10:
      if (EasyTouch(r.engine()) ? TapTurnAndGrow(r) : TurnAndScale(r)) ++step_;
      break;
    case 11:
      if (SelectAndDelete(r)) ++step_;
      break;
    case 12:
      if (phase == 10 && TapByName(r, "ButtonNext")) ++step_;
      break;
    // ---- Phase 11: dressing.
    case 13:
    case 15:
    case 17:
    case 20:
      if (phase == 11 && PickGroup(r, step_ == 13 ? 4 : step_ == 15 ? 5 : step_ == 17 ? 6 : 7))
        ++step_;
      break;
    case 14:
    case 16:
    case 18:
    case 21:
      if (PickPicture(r)) ++step_;
      break;
    case 19:
      if (DragActiveTo(r, {r.Random(0, 1) < 0.5f ? -1.3f : 1.3f, -0.9f})) ++step_;
      break;
    case 22:
      if (phase == 11 && TapByName(r, "ButtonNext")) ++step_;
      break;
    default:
      break;
  }
}
}  // namespace

std::unique_ptr<Leg> MakeDecoratingLeg() {
  return std::make_unique<DecoratingLeg>();
}

}  // namespace game::robot
