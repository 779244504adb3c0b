// The decorations menu: bottom menu 1 offers the groups of pieces that go on the candy
// (pearls, fruits and cakes, hearts and flowers), bottom menu 2 the bags, bows, toys and
// backgrounds. A group fills the scrolling top row with one button per picture; a picture
// places a new piece (made the tool's active piece) or dresses the bag, the bow or the
// background. The menu keeps the pieces of each bottom menu in a list and lets only those of
// the menu on show be selected.
#pragma once

#include <optional>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/collider.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"

namespace game {

class DecorationTransform;

class DecorationsMenuScript : public engine::Component {
 public:
  using Pictures = std::vector<engine::PictureRef>;
  // Each picture button of the top row is this wide, canvas units; the row is this tall. The
  // buttons' 140-unit tiles keep 30 (over 2 mm) between them for a finger; the view shows three.
  static constexpr float kButtonPitch = 170, kRowHeight = 100;
  // How far from its holder's origin a new piece lands (canvas units).
  static constexpr float kCandySpread = 50, kToysSpread = 100;

  // Drives the bottom and top menus: "ShowDecorationsBottom", "ShowDecorationsBottom1",
  // "ShowDecorationsBottom2", "ShowDecorationsTop", "HideAndShowDecorationsTop".
  engine::Ref<engine::Animator> animDecorations;
  engine::PictureRef buttonOnSprite, buttonOffSprite;
  bool bTopMenuVisible = false;
  Pictures Pearls, FruitsCakes, HeartsFlowers;
  engine::Ref<engine::Image> Background;
  Pictures BackgroundSpites;
  engine::Ref<engine::Image> CottonBag;
  Pictures CottonBagSpites;
  engine::Ref<engine::Image> Bow;
  Pictures BowSpites;
  engine::Ref<engine::SceneObject> ToysHolder;
  Pictures ToysSpites;
  engine::Ref<engine::Image> SelectedGroupButton;
  int32_t selectedGroup = 0;
  engine::Ref<engine::SceneObject> DecorationsButtonsHolder;
  engine::Ref<engine::SceneObject> HiddenButtonsHolder;
  engine::Ref<engine::ScrollView> scrollRect;
  engine::Ref<DecorationTransform> decorationTransform;
  // The decoration template copied for every new piece (kept inactive).
  engine::Ref<engine::SceneObject> prefabDecoration;
  Pictures items;
  engine::Ref<engine::SceneObject> StickDecorationsHolder;
  std::vector<engine::Ref<engine::CircleCollider>> decorationsGroup1;
  std::vector<engine::Ref<engine::CircleCollider>> decorationsGroup2;
  int32_t MenuNo = 1;
  std::string scrollMenu;
  float speedSubMenu = 1;

  void ShowBotttomMenu();
  void ChangeBottomMenu(int _MenuNo);
  void ButtonDecorationsGroupClicked(int group);
  // Called by the top menu's clips while the row is hidden or about to appear.
  void CreateDecorations();
  void ButtonSelectDecoration(int decorationInex);
  void ButtonPointerDown(std::string direction);
  void ButtonPointerUp();
  void RemoveFromDecorationsList(engine::Collider* col);

  const engine::MessageTable* Messages() const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  const Pictures& PicturesOf(int group) const;
  // Where the row was when an arrow was pressed, and where an easy-touch tap glides it to.
  float pressedAt_ = 0;
  std::optional<float> glideTo_;
  bool glideRight_ = false;
  void PlaceDecoration(int i, float spread, engine::SceneObject& holder,
                       std::vector<engine::Ref<engine::CircleCollider>>& list);
  void PutWhereFree(engine::SceneObject& piece,
                    const std::vector<engine::Ref<engine::CircleCollider>>& list);
  engine::Routine FadeSwap(engine::Ref<engine::Image> image, engine::PictureRef picture);
  void Dress(const char* what, const engine::PictureRef& picture);
};

// The file name of a picture without its folder and extension ("pearl_03").
std::string PictureName(const engine::PictureRef& picture);

}  // namespace game
