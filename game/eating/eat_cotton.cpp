/*
 * The meal runs as a chain of routines around one switch, bEnableEat. Start reads the bite
 * picture, and SceneStart fills the images and starts CreateTexture, which turns the capture's
 * alpha into the mask texCopy and its starting count activePixelsCount. Unwrap turns the switch
 * on; a press seen by Update goes to Bite, which turns it off, stamps the mask and leaves TestEnd
 * to turn it on again or open the end menu. Taps and the hint convert between screen and mask
 * pixels by screenScale, so the mask must be made before eating starts.
 */
#include "game/eating/eat_cotton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/shelf/shelf_shot.h"
#include "game/shell/level_transition.h"
#include "game/ui/access_choices.h"
#include "game/ui/block_clicks.h"
#include "game/ui/menu_manager.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {
// A place that was never handed over leaves the image where the scene has it.
void PutAt(engine::Image* image, const GamepalyEatCotton::Place& place) {
  if (!image || !place.set) return;
  if (auto* rt = image->GetComponent<engine::RectTransform>()) {
    // With both anchors on the middle, the size delta is the whole size, whatever the parent's
    // size.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot(place.pivot);
    rt->SetSizeDelta(place.size);
  }
  image->gameObject().SetLocalPosition(place.position);
  image->gameObject().SetLocalRotation(place.rotation);
}

// Without a picture, hideWithout decides: the bag and the bow disappear, while the stick and the
// background keep what the scene gave them.
void ShowPicture(engine::Image* image, const engine::PictureRef& picture, bool hideWithout) {
  if (!image) return;
  if (picture) {
    image->SetPicture(picture);
    image->SetEnabled(true);
  } else if (hideWithout) {
    image->SetEnabled(false);
  }
}
}  // namespace

void GamepalyEatCotton::Start() {
  if (BiteTex) biteShape_ = eating::BiteShape(*BiteTex);
  StartRoutine("Start", SceneStart());
}

engine::Routine GamepalyEatCotton::SceneStart() {
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
  engine::RawImage* cotton = cottonImage.Get();
  if (cotton) {
    cotton->SetTexture(CaptureCottonStickImg::cottonStickFinished());
    cotton->SetEnabled(CaptureCottonStickImg::cottonStickFinished() != nullptr);
  }
  // The mask is read from cottonImage's texture, so the capture has to be set on it first.
  StartRoutine("CreateTexture", CreateTexture());
  if (auto* toys = toysImage.Get()) {
    toys->SetTexture(CaptureCottonStickImg::cottonStickToys());
    toys->SetEnabled(CaptureCottonStickImg::cottonStickToys() != nullptr);
  }
  ShowPicture(ImageCottonBag.Get(), CottonBagSprite(), true);
  ShowPicture(ImageBow.Get(), BowSprite(), true);
  ShowPicture(ImageStick.Get(), StickSprite(), false);
  ShowPicture(ImageBackground.Get(), BackgroundSprite(), false);
  PutAt(ImageStick.Get(), StickPlace());
  PutAt(ImageCottonBag.Get(), CottonBagPlace());
  PutAt(ImageBow.Get(), BowPlace());
  if (auto* shot = shelfShot.Get()) shot->TakeIfNew();
  // CreateTexture's waits add up to 0.5 s, so the material has its mask before the curtain opens.
  co_await engine::Seconds(0.8);
  if (auto* curtain = LevelTransition::Instance()) curtain->ShowScene();
}

engine::Routine GamepalyEatCotton::CreateTexture() {
  auto* screen = engine().GetSystem<engine::Screen>();
  const int sw = screen ? screen->width() : 1080, sh = screen ? screen->height() : 1920;
  // On a 1080 x 1920 screen the scale is 400 / 1080, about 0.37, and the mask is about 711 pixels
  // high.
  screenScale = eating::MaskScale(sw);
  const int mh = eating::MaskHeight(sw, sh);
  texCopy = engine::MakeTexture(eating::kMaskWidth, mh, engine::TextureFormat::Alpha8);
  pixelBuffer.assign(size_t(eating::kMaskWidth) * size_t(mh), 0);
  co_await engine::Seconds(0.1);
  // Without a capture there is no cotton: the mask stays empty and the first bite ends it.
  if (auto* cotton = cottonImage.Get(); cotton && cotton->texture())
    AlphaScale(*cotton->texture(), eating::kMaskWidth, mh);
  co_await engine::Seconds(0.2);
  texCopy->LoadRaw(pixelBuffer);
  texCopy->Upload();
  co_await engine::Seconds(0.2);
  // The material gets the mask last, once its pixels are uploaded, so the cotton is not drawn
  // through an unfilled one.
  if (auto* cotton = cottonImage.Get(); cotton && cotton->material)
    cotton->material->SetTexture("_AlphaTex", texCopy);
}

void GamepalyEatCotton::AlphaScale(const engine::Texture& tex, int w2, int h2) {
  if (pixelBuffer.size() < size_t(w2) * size_t(h2)) pixelBuffer.resize(size_t(w2) * size_t(h2));
  // The count is added, not set: a second call for the same candy would double the base of the end
  // test.
  activePixelsCount += eating::AlphaScale(tex, w2, h2, pixelBuffer, alphaLimit);
}

void GamepalyEatCotton::ButtonTapToEatClicked() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  // The button stays active for another 0.4 s, so clicks are blocked before the routine starts.
  if (auto* b = BlockClicks::Instance()) b->BlockFor(2);
  StartRoutine("Unwrap", Unwrap());
}

engine::Routine GamepalyEatCotton::Unwrap() {
  co_await engine::Seconds(0.4);
  if (auto* button = ButtonTapToEat.Get()) button->SetActive(false);
  if (auto* anim = animCottonWrapping.Get()) {
    anim->SetEnabled(true);
    anim->Play("unwrap");
  }
  co_await engine::Seconds(1);
  if (auto* anim = animCottonWrapping.Get()) {
    anim->SetEnabled(false);
    anim->gameObject().SetActive(false);
  }
  // Eating starts after the wrapping is gone, so the tap on the button cannot count as a bite.
  bEnableEat = true;
  StartRoutine("BiteHint", ShowBiteHint());
}

engine::Routine GamepalyEatCotton::ShowBiteHint() {
  co_await engine::Seconds(kBiteHintAfter);
  engine::SceneObject* hand = BiteHint.Get();
  engine::Camera* cam = engine::Camera::Main();
  if (bitten_ || !hand || !texCopy || !cam) co_return;
  // The fingertip goes on the cotton nearest its middle, so it points at something to eat
  // whatever the candy's shape.
  const int w = texCopy->width();
  const auto mask = texCopy->raw();
  double sx = 0, sy = 0;
  int n = 0;
  // The mask is stored row by row: with 400 columns, index 1250 is column 50 of row 3.
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i] > alphaLimit) sx += double(i % size_t(w)), sy += double(i / size_t(w)), ++n;
  // No cotton means nothing to point at, and the division below would be by zero.
  if (n == 0) co_return;
  sx /= n, sy /= n;
  size_t best = 0;
  // A negative distance means no pixel has been found yet.
  double bestD = -1;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] <= alphaLimit) continue;
    const double dx = double(i % size_t(w)) - sx, dy = double(i / size_t(w)) - sy;
    if (bestD < 0 || dx * dx + dy * dy < bestD) bestD = dx * dx + dy * dy, best = i;
  }
  // This is the way back from Bite's conversion. The half aims at the pixel's middle: column 200
  // at 400 / 1080 gives screen x 541.35, which Bite floors to 200 again.
  const engine::Vec2 screen{(float(best % size_t(w)) + 0.5f) / screenScale,
                            (float(best / size_t(w)) + 0.5f) / screenScale};
  hand->SetPosition(cam->ScreenToWorld(screen));
  hand->SetActive(true);
}

void GamepalyEatCotton::Update() {
  auto* input = engine().GetSystem<engine::Input>();
  if (!bEnableEat || !input || !input->pointerPressed()) return;
  Bite(input->pointerPressed() ? input->pointerPosition() : engine::Vec2{});
}

void GamepalyEatCotton::Bite(engine::Vec2 p) {
  // Presses during the 0.3 s before TestEnd's verdict are dropped, so bites do not overlap.
  bEnableEat = false;
  bitten_ = true;
  StopRoutine("BiteHint");
  if (auto* hand = BiteHint.Get()) hand->SetActive(false);
  // Floor, not a plain cast: a tap at -0.5 must become -1, off the mask, where a cast would give
  // column 0.
  const int x = int(std::floor(p.x * screenScale));
  const int y = int(std::floor(p.y * screenScale));
  bool hitCotton = false;
  if (texCopy) {
    const int w = texCopy->width(), h = texCopy->height();
    auto mask = texCopy->raw();
    // This is read before the stamp, which may clear the very pixel tapped. The range tests come
    // first because they guard the index.
    hitCotton =
        x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * size_t(w) + size_t(x)] > alphaLimit;
    const eating::BiteBlock b = eating::BiteBlockAt(x, y, w, h);
    biteShape_.Stamp(mask, w, b);
    if (!b.empty()) texCopy->UploadBlock(b.x0, b.y0, b.width, b.height);
  }
  if (hitCotton) Crumbs(p);
  StartRoutine("TestEnd", TestEnd(x, y));
}

void GamepalyEatCotton::Crumbs(engine::Vec2 p) {
  engine::ParticleSystem* fx = crumbs.Get();
  const auto& shot = CaptureCottonStickImg::cottonStickFinished();
  engine::Camera* cam = engine::Camera::Main();
  auto* screen = engine().GetSystem<engine::Screen>();
  if (!fx || !shot || !cam || !screen) return;
  // The crumbs take the colour of the cotton under the finger. A finger on the outline would
  // give plum crumbs that read as dirt, so the lightest solid pixel close around it is taken.
  const int sx = int(p.x * float(shot->width()) / float(screen->width()));
  const int sy = int(p.y * float(shot->height()) / float(screen->height()));
  // The neighbours tried lie a fortieth of the capture's width away, 27 pixels at 1080, and at
  // least 2 in a small one.
  const int reach = std::max(2, shot->width() / 40);
  engine::Color32 c = shot->GetPixel32(sx, sy);
  // A whole-number brightness from 0 to 2550, used just to compare pixels.
  auto lightness = [](engine::Color32 k) { return 3 * k.r + 6 * k.g + k.b; };
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = sx + dx * reach, y = sy + dy * reach;
      if (x < 0 || y < 0 || x >= shot->width() || y >= shot->height()) continue;
      const engine::Color32 k = shot->GetPixel32(x, y);
      // A solid pixel replaces a faint one even when darker; between solid ones the lighter wins.
      if (k.a > 128 && (c.a <= 128 || lightness(k) > lightness(c))) c = k;
    }
  fx->gameObject().SetPosition(cam->ScreenToWorld(p));
  // An outline pixel would make dark crumbs that read as dirt: keep them as light as cotton.
  const engine::Color base = engine::Color32{c.r, c.g, c.b, 255}.ToColor();
  // Dark colours go 60% of the way to white, others 20%: greys of 0.4 and 0.7 both end at 0.76.
  const float light = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
  fx->SetStartColor(engine::Color::Lerp(base, engine::Color::White(), light < 0.55f ? 0.6f : 0.2f));
  // Reduced motion: a few crumbs only (their pace is calmed with the scene's effects).
  fx->Emit(ReducedMotion(engine()) ? 4 : 12);
}

engine::Routine GamepalyEatCotton::TestEnd(int x, int y) {
  if (auto* sm = SoundManager::Instance()) sm->StopAndPlay_Sound(sm->Bite);
  co_await engine::Seconds(0.3);
  const int remaining = texCopy ? eating::CountCotton(texCopy->raw(), alphaLimit) : 0;
  // This value is for the trace; MealGoesOn makes the decision. With 40000 cotton pixels at the
  // start it is 80, so 81 left goes on and 79 ends the meal.
  const float threshold = float(activePixelsCount) * 0.002f;
  engine::Trace::Emit("bite",
                      {{"x", x}, {"y", y}, {"remaining", remaining}, {"threshold", threshold}});
  if (eating::MealGoesOn(remaining, activePixelsCount)) {
    bEnableEat = true;
    co_return;
  }
  // From here bEnableEat stays false, so presses on the end menu do not bite.
  if (auto* sm = SoundManager::Instance()) sm->StopAndPlay_Sound(sm->EatingCompleted);
  if (auto* menus = menuManager.Get(); menus && EndMenu.Get()) menus->ShowPopUpMenu(EndMenu.Get());
  StartRoutine("SettleEndMenu", SettleEndMenu());
}

engine::Routine GamepalyEatCotton::SettleEndMenu() {
  engine::Group* settle = EndMenuSettle.Get();
  if (!settle) co_return;
  // The layer takes the taps for at least kEndMenuSettle, and longer while a finger is still down.
  settle->SetBlocksRaycasts(true);
  co_await engine::Seconds(kEndMenuSettle);
  // A tap meant as a bite must not throw the candy away: the buttons wait for that finger.
  while (true) {
    auto* input = engine().GetSystem<engine::Input>();
    // Without an input system no release could ever be seen, so the wait ends at once.
    if (!input || !input->pointerHeld()) break;
    co_await engine::NextFrame();
  }
  // The reference is fetched again because the layer may have gone during the waits.
  if ((settle = EndMenuSettle.Get())) settle->SetBlocksRaycasts(false);
}

// Nothing is cleared here: the capture and the handed-over pictures are kept by the engine, so the
// next meal starts from the same candy with a new mask.
void GamepalyEatCotton::ButtonReplayClicked() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  if (auto* curtain = LevelTransition::Instance()) curtain->HideSceneAndLoadNext("Gameplay2");
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

void GamepalyEatCotton::ButtonHomeClicked() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  if (auto* curtain = LevelTransition::Instance()) curtain->HideSceneAndLoadNext("HomeScene");
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

}  // namespace game
