// The eating scene's controller: shows the captured candy in its bag, unwraps it on the
// tap-to-eat button, then bites it away tap by tap through a mask until almost nothing of the
// cotton is left, and opens the end menu (Replay eats the same candy again, Home goes home).
//
// The mask is 400 pixels wide whatever the screen, one byte a pixel, laid over the whole
// screen; the cotton image draws through it (material property "_AlphaTex"). A bite stamps a
// 128 x 128 block of it with the bite picture centred on the tap and uploads that block.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/render/picture.h"
#include "engine/render/texture.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "game/eating/bite_mask.h"
#include "game/shelf/shelf_shot.h"

namespace game {

class MenuManager;

// A picture's place on the canvas: canvas units from the middle of the screen.
struct HandedPlace {
  bool set = false;
  engine::Vec2 position, size, pivot{0.5f, 0.5f};
  float rotation = 0;
};

class GamepalyEatCotton : public engine::Component {
 public:
  // Seconds from the end menu showing to its buttons taking taps.
  static constexpr double kEndMenuSettle = 0.6;

  // Handed over by the workshop just before it loads this scene; never cleared, kept by the
  // running engine.
  static engine::PictureRef& BackgroundSprite() { return HandOver().BackgroundSprite; }
  static engine::PictureRef& CottonBagSprite() { return HandOver().CottonBagSprite; }
  static engine::PictureRef& BowSprite() { return HandOver().BowSprite; }
  static engine::PictureRef& StickSprite() { return HandOver().StickSprite; }
  // Where the stick, the bag and the bow stood in the workshop, so that they stand around the
  // captured cotton exactly as the child left them.
  using Place = HandedPlace;
  static Place& StickPlace() { return HandOver().StickPlace; }
  static Place& CottonBagPlace() { return HandOver().CottonBagPlace; }
  static Place& BowPlace() { return HandOver().BowPlace; }

 private:
  struct HandedOver {
    engine::PictureRef BackgroundSprite, CottonBagSprite, BowSprite, StickSprite;
    Place StickPlace, CottonBagPlace, BowPlace;
  };
  static HandedOver& HandOver() { return engine::Engine::Current().Local<HandedOver>(); }

 public:
  engine::Ref<engine::RawImage> cottonImage;
  engine::Ref<engine::RawImage> toysImage;
  engine::Ref<engine::Image> ImageBackground;
  engine::Ref<engine::Image> ImageCottonBag;
  engine::Ref<engine::Image> ImageBow;
  engine::Ref<engine::Image> ImageStick;
  engine::TextureRef texCopy;  // the bite mask
  engine::TextureRef BiteTex;  // the bite picture, at least 128 x 128
  float screenScale = 1;
  bool bEnableEat = false;
  // A hand that taps the cotton when the child has not bitten 2 s after the unwrapping; the
  // first bite puts it away for the rest of the meal.
  static constexpr float kBiteHintAfter = 2;
  engine::Ref<engine::SceneObject> BiteHint;
  engine::Ref<engine::SceneObject> ButtonTapToEat;
  engine::Ref<engine::Animator> animCottonWrapping;
  std::vector<uint8_t> pixelBuffer;
  int32_t activePixelsCount = 0;
  int32_t alphaLimit = eating::kAlphaLimit;
  engine::Ref<MenuManager> menuManager;
  engine::Ref<engine::SceneObject> EndMenu;
  // A clear layer over the end menu that takes its taps while the menu settles: the finger
  // that took the last bite is often still coming down for the next one.
  engine::Ref<engine::Group> EndMenuSettle;
  // Takes the candy's picture for the shelf once it is shown, once per capture.
  engine::Ref<ShelfShot> shelfShot;
  // Crumbs that fly from each bite where there was cotton.
  engine::Ref<engine::ParticleSystem> crumbs;

  void ButtonTapToEatClicked();
  void ButtonReplayClicked();
  void ButtonHomeClicked();
  void AlphaScale(const engine::Texture& tex, int w2, int h2);

  // The mask's height in pixels (0 before the mask is made).
  int maskHeight() const { return texCopy ? texCopy->height() : 0; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine SceneStart();
  engine::Routine CreateTexture();
  engine::Routine Unwrap();
  engine::Routine TestEnd(int x, int y);
  engine::Routine SettleEndMenu();
  engine::Routine ShowBiteHint();
  bool bitten_ = false;
  void Bite(engine::Vec2 screenPx);
  void Crumbs(engine::Vec2 screenPx);

  eating::BiteShape biteShape_;
};

}  // namespace game
