// The selection tool of decorating: a square frame about the active piece with a
// scale-and-rotate handle on its lower-right corner and a delete handle. A press on a piece
// selects it and shows the tool there, a press on empty space hides the tool, the handle turns
// the frame toward the finger and sizes it by the finger's distance, and the active piece
// follows the frame. Only the active piece is linked to the tool, so only it can be dragged,
// and never by a press that started on a handle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"

namespace game {

class DecorationsMenuScript;

class DecorationTransform : public engine::Component {
 public:
  // How near the pointer's world point a collider must be to count as under the finger.
  static constexpr float kPickRadius = 0.1f;
  // The frame's side while it is being scaled, canvas units.
  static constexpr float kMinFrame = 150, kMaxFrame = 230;
  // Easy touch: what one tap on a half of the scale-and-rotate handle does (past the largest
  // size a tap on the growing half starts again from the smallest).
  static constexpr float kTapTurn = 15, kTapGrow = 1.1f;

  // The square frame; its layout size and rotation are the frame's size and angle.
  engine::Ref<engine::Image> BoxImage;
  // The frame's size as laid out in the scene; a new piece is sized from it.
  engine::Vec2 startSizeDelta{};
  // How much larger the frame is than the active piece, canvas units.
  engine::Vec2 offsetSizeDelta{20, 20};
  // Canvas units of frame width per world unit of pointer distance from the centre.
  float WorldToCanvasPercent = 0;
  engine::Ref<engine::SceneObject> ButtonScale;
  engine::Ref<engine::SceneObject> ButtonDelete;
  // Fades the tool; interactable only while the tool is fully shown.
  engine::Ref<engine::Group> canvasGroup;
  // The active piece, or none.
  engine::Ref<engine::SceneObject> ActiveDecoration;
  // The tool stands 5 units nearer the camera than the active piece (x, y and depth).
  engine::Vec2 posOffset{0, 0};
  float posOffsetZ = -5;
  // Selection is enabled (set by the workshop when decorating begins).
  bool bMoveDecoratins = false;
  engine::Ref<DecorationsMenuScript> decorationsMenu;
  // The current press started on one of the tool's handles; pieces do not move meanwhile.
  bool bDecorationTransformButtonDown = false;

  // Puts the tool on the active piece and fades it in. Requires ActiveDecoration.
  void ShowDecorationTransformTool();
  void HideDecorationTransformTool();
  // Frame back to no rotation and to startSizeDelta.
  void ResetDecorationTransform();
  void ButtonDeleteClicked();
  void ButtonScale_PointerDown(const engine::PointerEvent& data);
  void ButtonScale_PointerDrag(const engine::PointerEvent& data);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine FadeIn();
  engine::Routine FadeOut();
  void Select(engine::SceneObject& piece);
  void Link(engine::SceneObject& piece, bool linked);
  // Easy touch: the shown piece to a tapped spot of the candy; false when it does not go.
  bool MoveActiveTo(engine::Vec2 world);
  // Easy touch: a tap on the handle's inner half turns the piece, on its outer half grows it.
  void TapHandle(engine::Vec2 world);
  void FitPieceToFrame();
  bool shown_ = false;  // shown (or fading in), not hidden
};

}  // namespace game
