// Group: opacity, interactable and hit-blocking flags for a whole UI subtree.
//
//   alpha()           opacity multiplying every graphic below (default 1)
//   interactable()    buttons below take clicks only while every group above them is
//                     interactable (default true); other pointer handlers still get events
//   blocksRaycasts()  while false, the subtree's graphics are left out of pointer hits, so
//                     taps go through to what is drawn beneath (default true). A full-screen
//                     transparent image under a group is a tap blocker switched by this flag.
//   ignoreParentGroups()  this group starts afresh instead of combining with the groups above
//
// A disabled group has no effect.
#pragma once

#include "engine/anim/animated_properties.h"
#include "engine/core/component.h"
#include "engine/render/graphic.h"

namespace engine {

class Group : public Component, public SubtreeShaper, public AnimatedProperties {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on);

  float subtreeAlpha() const override { return enabled() ? alpha_ : 1.0f; }
  bool subtreeTakesHits() const override { return !enabled() || blocksRaycasts_; }
  bool ignoresParents() const override { return enabled() && ignoreParentGroups_; }

  // Whether the groups above `object` (and on it) all let buttons take clicks.
  static bool AllowsInteraction(const SceneObject& object);

  // Clips animate the opacity.
  bool Animates(ClipProperty p) const override { return p == ClipProperty::Opacity; }
  void SetAnimated(ClipProperty, const AnimatedValue& v) override { SetAlpha(v[0]); }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
