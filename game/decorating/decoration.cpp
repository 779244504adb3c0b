/*
 * Moves a dragged piece by velocity rather than by position, so that physics can stop it.
 * OnBeginDrag makes the body dynamic and the collider solid, OnDrag only records a target, Update
 * steers toward that target, and OnEndDrag restores the kinematic trigger. Dragging depends on
 * decorationTransform, which the selection tool sets.
 */
#include "game/decorating/decoration.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/decorating/decoration_transform.h"

namespace game {
using engine::Vec2;

void Decoration::Start() {
  rigdbody = GetComponent<engine::Rigidbody>();
  collider = GetComponent<engine::Collider>();
  destintaion = gameObject().position();
}

bool Decoration::InToysHolder() const {
  const engine::SceneObject* parent = gameObject().parent();
  return parent && parent->name() == "ToysHolder";
}

void Decoration::HoldBelowCeiling() {
  Vec2 p = gameObject().position();
  if (p.y > kCeiling) gameObject().SetPosition({p.x, kCeiling});
}

void Decoration::MoveToolHere() {
  if (DecorationTransform* tool = decorationTransform.Get())
    tool->gameObject().SetPosition(gameObject().position());
}

void Decoration::OnBeginDrag(const engine::PointerEvent& e) {
  if (!bEnableDrag() || !decorationTransform) return;
  // Keeping the grab offset stops the piece from jumping its centre to the finger.
  dragOffset = e.worldPosition - gameObject().position();
  // Solid and dynamic while dragged, so the enabled outline stops the piece.
  if (auto* body = rigdbody.Get()) {
    body->WakeUp();
    body->SetKinematic(false);
  }
  if (auto* col = collider.Get()) col->SetTrigger(false);
  engine::LogPlain(gameObject().name() + " now controll decorationMen");
}

void Decoration::OnDrag(const engine::PointerEvent& e) {
  if (e.delta == Vec2{} || !decorationTransform) return;
  // The press belongs to a handle of the tool, so the piece must stay put.
  if (decorationTransform->bDecorationTransformButtonDown) return;
  bMove = true;
  Vec2 p = e.worldPosition - dragOffset;
  // The target is clamped, not the piece: a pointer at x = 2 drives a toy toward 1.6.
  if (InToysHolder()) {
    if (p.x > kToysMaxX)
      p.x = kToysMaxX;
    else if (p.x < kToysMinX)
      p.x = kToysMinX;
    if (p.y > kToysMaxY)
      p.y = kToysMaxY;
    else if (p.y < kToysMinY)
      p.y = kToysMinY;
  }
  destintaion = p;
}

void Decoration::Update() {
  if (!bMove) return;
  // With sens 10, a target 0.5 units away gives speed 5; beyond 1 unit the cap of 10 applies.
  Vec2 v = (destintaion - gameObject().position()) * sens;
  if (v.Length() > kMaxSpeed) v = v.Normalized() * kMaxSpeed;
  if (auto* body = rigdbody.Get()) body->SetVelocity(v);
  HoldBelowCeiling();
  if (DecorationTransform* tool = decorationTransform.Get())
    tool->gameObject().SetPosition(gameObject().position());
}

void Decoration::OnEndDrag(const engine::PointerEvent&) {
  if (auto* body = rigdbody.Get()) body->Sleep();
  bMove = false;
  if (auto* col = collider.Get()) col->SetTrigger(true);
  if (auto* body = rigdbody.Get()) body->SetKinematic(true);
  HoldBelowCeiling();
  MoveToolHere();
}

}  // namespace game
