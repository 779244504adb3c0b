// Sections: helpers · scene start · button bar · selections · machine · decorating · leaving.
#include "game/workshop/gameplay.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/platform/preferences.h"
#include "engine/ui/rect_transform.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/shell/game_data.h"
#include "game/shell/level_transition.h"
#include "game/ui/access_choices.h"
#include "game/ui/block_clicks.h"
#include "game/ui/calm_motion.h"
#include "game/ui/sound_manager.h"
#include "game/workshop/cotton_stick.h"

namespace game {
using engine::Color;
using engine::Routine;
using engine::SceneObject;
using engine::Vec2;

// ---- Helpers --------------------------------------------------------------------------------

namespace {
// Plays one of the manager's sources, when there is a manager.
void Play(SoundRef SoundManager::*source) {
  // The caller names a member, not a sound, so the source is read from the manager only after its
  // presence is checked.
  if (auto* sm = SoundManager::Instance()) sm->Play_Sound(sm->*source);
}
void TraceChoice(const char* what, int value) {
  engine::Trace::Emit("choice", {{"what", what}, {"value", value}});
}
// Moves `item` under `parent` at its origin and natural size, as it sat before its flight.
void PutBack(SceneObject& item, SceneObject* parent) {
  item.SetParent(parent, false);
  item.SetLocalPosition({0, 0});
  item.SetLocalScale(1);
}
}  // namespace

void Gameplay::SetPhase(Phase phase) {
  // Setting the current phase again does nothing, which keeps the trace to one entry per change.
  if (this->phase() == phase) return;
  GamePhase = static_cast<int32_t>(phase);
  engine::Trace::Emit("phase", {{"value", GamePhase}});
}

// Screens are numbered 0 shapes, 1 sticks, 2 flavors, 3 machine. The root is the parent of the
// screen's animator object, or the grandparent for the machine. A bad index, an absent animator or
// a missing parent gives null, so callers test the result.
SceneObject* Gameplay::ScreenRoot(int index) const {
  if (index < 0 || index > 3) return nullptr;
  engine::Animator* anim = AnimMiniGames[index].Get();
  if (!anim) return nullptr;
  SceneObject* root = anim->gameObject().parent();
  return index == 3 && root ? root->parent() : root;
}

const Gameplay::FlavorItem* Gameplay::FlavorItemOf(int flavor) const {
  // Flavors count from 1, with 0 meaning none chosen yet, so flavor 1 maps to item 0 and flavor 12
  // to item 11.
  if (flavor < 1 || flavor > 12) return nullptr;
  return &flavorItems[static_cast<size_t>(flavor - 1)];
}

// An invisible image that takes no presses. The caller must destroy it, as HoldFadeAndRevealNext
// does at its end.
SceneObject& Gameplay::MakeDummy(SceneObject& parent) {
  SceneObject& dummy = engine::CreateUIObject(parent.engine(), "dummy", &parent);
  auto& img = dummy.AddComponent<engine::Image>();
  img.SetColor(Color::Clear());
  img.raycastTarget = false;
  return dummy;
}

void Gameplay::SetOutlines(bool shape, bool toys) {
  // Slots 0 to 3 belong to the four shapes and slot 4 to the toys. Shape 3 uses slot 2; with no
  // shape chosen s is -1 and only the toys' slot is set.
  const int s = GameData::SelectedShape() - 1;
  if (s >= 0 && s < 4)
    if (SceneObject* o = shapeEdgeColliders[s].Get()) o->SetActive(shape);
  if (SceneObject* o = shapeEdgeColliders[4].Get()) o->SetActive(toys);
}

// ---- Scene start ----------------------------------------------------------------------------

void Gameplay::Start() {
  // The first phase is traced directly, because SetPhase stays silent when the value does not
  // change.
  engine::Trace::Emit("phase", {{"value", GamePhase}});
  StartRoutine("Start", StartScene());
}

Routine Gameplay::StartScene() {
  SetUIBittons("H");
  // The selection handlers read a nonzero choice as already made and ignore the tap, so all three
  // must be cleared before the first screen accepts input.
  GameData::SelectedStick() = 0;
  GameData::SelectedShape() = 0;
  GameData::SelectedFlavor() = 0;
  for (int i = 0; i < 4; ++i)
    if (SceneObject* root = ScreenRoot(i)) root->SetActive(i == 0);
  // Sticks and flavors start fully transparent, so activating their roots later does not show them
  // at full strength at once.
  for (int i : {1, 2})
    if (engine::Animator* anim = AnimMiniGames[i].Get())
      if (auto* group = anim->GetComponent<engine::Group>()) group->SetAlpha(0);
  if (auto* curtain = LevelTransition::Instance()) curtain->ShowScene();
  if (auto* v = Vignete.Get()) {
    v->SetAlpha(0);
    v->gameObject().SetActive(false);
  }
  // Kept as a Ref and read again after the wait, since the animator may be gone by the time the
  // routine resumes.
  engine::Ref<engine::Animator> shapes = AnimMiniGames[0];
  if (auto* anim = shapes.Get()) {
    anim->Play("ChooseShapeScreenArrival");
    anim->SetSpeed(0);  // held on its first frame while the curtain opens
  }
  // Covers the 0.8 second hold below and the first 0.3 second of the arrival animation.
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1.1f);
  co_await engine::Seconds(0.8);

  if (auto* anim = shapes.Get()) anim->SetSpeed(1);
  // The stick stays inactive until MachineStarted wakes it.
  if (auto* stick = cottonStick.Get()) stick->gameObject().SetActive(false);
}

// ---- Button bar -----------------------------------------------------------------------------

void Gameplay::SetUIBittons(const std::string& s) {
  // Each call sets the whole bar: a button whose letter is missing from s is hidden. "HNR" shows
  // home, next and replay and hides back.
  auto show = [&](const engine::Ref<SceneObject>& button, char letter) {
    if (SceneObject* o = button.Get()) o->SetActive(s.find(letter) != std::string::npos);
  };
  show(ButtonHome, 'H');
  show(ButtonBack, 'B');
  show(ButtonNext, 'N');
  show(ButtonReplay, 'R');
}

// The first press goes from Decorating to Dressing, the next from Dressing to Leaving. In other
// phases it only clicks.
void Gameplay::ButtonNextClicked() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  if (phase() == Phase::Dressing) {
    // Changed before the routine starts, so another press finds neither branch open and cannot
    // begin a second capture.
    SetPhase(Phase::Leaving);
    // The routine's own waits add up to 1.2 seconds, so the block outlasts them and reaches into
    // the scene change.
    if (auto* b = BlockClicks::Instance()) b->BlockFor(3);
    StartRoutine("CaptureAndLoadNext", CaptureAndLoadNext());
  } else if (phase() == Phase::Decorating) {
    SetPhase(Phase::Dressing);
    SetUIBittons("HNRB");
    SetOutlines(false, true);
    if (auto* menu = decorationsMenu.Get()) menu->ChangeBottomMenu(2);
    if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
  }
}

void Gameplay::ButtonBackClicked() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  // Only Dressing has a step to go back to; the rest undoes what ButtonNextClicked set up on the
  // way there.
  if (phase() != Phase::Dressing) return;
  SetPhase(Phase::Decorating);
  SetUIBittons("HNR");
  if (auto* menu = decorationsMenu.Get()) menu->ChangeBottomMenu(1);
  SetOutlines(true, false);
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

void Gameplay::ButtonReplayClicked() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  if (auto* curtain = LevelTransition::Instance()) curtain->HideSceneAndLoadNext("Gameplay");
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

void Gameplay::btnHomeClicked() {
  if (auto* sm = SoundManager::Instance()) {
    sm->Play_ButtonClick();
    // ButtonMachineOnClicked starts this sound and AddCottonFinished normally stops it; leaving in
    // between would otherwise skip that stop.
    sm->Stop_Sound(sm->CottonMachine);
  }
  // Ends any timed sequence still waiting, so it cannot play sounds or change the phase while the
  // curtain closes.
  StopAllRoutines();
  if (auto* curtain = LevelTransition::Instance()) curtain->HideSceneAndLoadNext("HomeScene");
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

// ---- Selections -----------------------------------------------------------------------------

void Gameplay::ButtonChooseShapeClicked(int shapeIndex) {
  // Both tests must hold, so a second tap on any shape is ignored once the first has stored its
  // choice.
  if (phase() != Phase::ShapeChoice || GameData::SelectedShape() != 0) return;
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
  GameData::SelectedShape() = shapeIndex;
  TraceChoice("shape", shapeIndex);
  engine::ParticleSystem* sparkles = ParticlesSelectShape.Get();
  SceneObject* buttons = sparkles ? sparkles->gameObject().parent() : nullptr;
  // The shape number serves directly as the child index beside the particles object: shape 2 is
  // child 2. Reordering those children would send the wrong icon flying.
  SceneObject* button = buttons ? buttons->child(static_cast<size_t>(shapeIndex)) : nullptr;
  SceneObject* icon = button ? button->Find("ShapeHolder1/ShapeIcon") : nullptr;
  // A non-null icon implies sparkles exists, since the lookup began from it; no separate check is
  // needed inside.
  if (icon) {
    sparkles->gameObject().SetPosition(icon->position());
    sparkles->gameObject().SetActive(true);
  }
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  if (auto* b = BlockClicks::Instance()) b->BlockFor(3);
  SetPhase(Phase::StickChoice);
  if (icon) StartRoutine("AnimateSelectShape", AnimateSelectShape(icon));
}

// Moves the item for two seconds while timeMove runs from 0 to 1, darkening the vignette on the
// way. The item is a Ref looked up again every frame, and the flight is taken by value so that it
// lives in the routine's own frame across the waits.
Routine Gameplay::Fly(engine::Ref<SceneObject> item, Flight flight) {
  float timeMove = 0;
  const float MovePeriod = 2;
  // Reduced motion: the same flight in time (sounds, vignette, the steps after it), but the
  // item travels on one short smooth ease from where it was, then waits there.
  const bool calm = ReducedMotion(engine());
  const SceneObject* start = item.Get();
  const Vec2 fromPos = start ? start->position() : Vec2{};
  const Vec2 fromScale = start ? start->localScale() : Vec2{1, 1};
  while (timeMove < 1) {
    co_await engine::EndOfFrame();
    SceneObject* o = item.Get();
    engine::Group* vignette = Vignete.Get();
    // If the item or vignette disappears, the flight just ends, and the awaiting routine goes on
    // with its next step.
    if (!o || !vignette) co_return;
    timeMove += engine().deltaTime() / MovePeriod;
    if (calm) {
      // timeMove times MovePeriod is the elapsed time in seconds. Once kCalmEase has passed, t
      // stays at 1 and the item rests at its target until the two seconds are over.
      const float t = std::min(1.0f, timeMove * MovePeriod / kCalmEase);
      // A smooth curve with no speed at either end: t of 0.25 gives about 0.16, 0.5 gives 0.5 and
      // 1 gives 1.
      const float eased = t * t * (3 - 2 * t);
      o->SetPosition(Vec2::Lerp(fromPos, flight.to, eased));
      if (flight.growTo) o->SetLocalScale(Vec2::Lerp(fromScale, *flight.growTo, eased));
    } else {
      // Each step starts from the current position with a growing factor, so the item rushes off
      // and settles early: at 60 frames per second, under 2 per cent of the way is left after half
      // a second.
      o->SetPosition(Vec2::Lerp(o->position(), flight.to, timeMove));
      if (flight.growTo) o->SetLocalScale(Vec2::Lerp(o->localScale(), *flight.growTo, timeMove));
    }
    if (auto* ps = ParticlesSelectShape.Get()) ps->gameObject().SetPosition(o->position());
    // Callers pass windows 0.05 wide, which is 0.1 second of flight, so that a frame normally
    // falls inside. Play runs on each frame that does.
    if (flight.sound && timeMove > flight.sound->first && timeMove < flight.sound->second)
      Play(&SoundManager::SelectFlavor);
    // The vignette darkens over the first half second: timeMove of 0.1 gives alpha 0.4.
    if (timeMove < 0.25f) vignette->SetAlpha(4 * timeMove);
  }
}

Routine Gameplay::AnimateSelectShape(engine::Ref<SceneObject> selectedShape) {
  co_await engine::EndOfFrame();
  SceneObject* icon = selectedShape.Get();
  engine::Group* holder = SelectedItemHolder.Get();
  engine::Group* vignette = Vignete.Get();
  if (!icon || !holder || !vignette) co_return;
  // Taken before the icon is moved, because PutBack needs the old parent once the flight is over.
  engine::Ref<SceneObject> parentOld = icon->parent();
  holder->SetAlpha(1);
  icon->SetParent(&holder->gameObject(), true);
  // Last among its siblings, so it is drawn above the holder's other children.
  icon->SetAsLastSibling();
  Play(&SoundManager::SelectStick);
  vignette->gameObject().SetActive(true);
  vignette->SetAlpha(0);

  co_await Fly(icon, {.to = {0, 0}, .growTo = Vec2{3, 3}, .sound = {{0.1f, 0.15f}}});
  // This choice gives taps back as soon as the stick screen is revealed, without waiting for the
  // icon to be put back.
  co_await HoldFadeAndRevealNext(icon, parentOld, 1, /*releaseOnReveal=*/true);
}

void Gameplay::ButtonChooseStickClicked(int stickIndex) {
  if (phase() != Phase::StickChoice || GameData::SelectedStick() != 0) return;
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
  const bool known = stickIndex >= 1 && stickIndex <= 12;
  const StickItem* item = known ? &stickItems[static_cast<size_t>(stickIndex - 1)] : nullptr;
  SceneObject* part = item ? item->part.Get() : nullptr;
  if (!part) return;
  if (CottonStick* stick = cottonStick.Get()) {
    engine::Image* back = stick->stickBack.Get();
    engine::Image* front = stick->stickFront.Get();
    if (engine::Image* chosen = item->picture.Get(); back && chosen)
      back->SetPicture(chosen->picture());
    // The front copies whatever the back now shows, so the two match even when the chosen item has
    // no picture of its own.
    if (front && back) front->SetPicture(back->picture());
    if (back) back->SetColor(Color::White());
    if (front) front->SetColor(Color::White());
  }
  if (auto* machine = part->GetComponent<engine::Animator>()) machine->SetTrigger("tStickSelected");
  GameData::SelectedStick() = stickIndex;
  TraceChoice("stick", stickIndex);
  SetPhase(Phase::FlavorChoice);
  StartRoutine("AnimateSelectStick", AnimateSelectStick(part));
}

Routine Gameplay::AnimateSelectStick(engine::Ref<SceneObject> selectedStick) {
  SceneObject* part = selectedStick.Get();
  engine::Group* holder = SelectedItemHolder.Get();
  engine::Group* vignette = Vignete.Get();
  if (!part || !holder || !vignette) co_return;
  Play(&SoundManager::SelectStick);
  engine::Ref<SceneObject> parentOld = part->parent();
  holder->SetAlpha(1);
  const Vec2 endPos{-0.11f, 0};
  part->SetParent(&holder->gameObject(), true);
  part->SetAsLastSibling();
  // With the 0.2 below, the part waits a full second under the holder before it flies, while the
  // animation triggered by the tap runs.
  co_await engine::Seconds(0.8);

  Play(&SoundManager::SelectFlavor);
  co_await engine::Seconds(0.2);
  vignette->gameObject().SetActive(true);
  vignette->SetAlpha(0);

  // No growth and no sound window here: the part keeps its size, and SelectFlavor has already been
  // played above.
  co_await Fly(part, {.to = endPos});
  // Taps stay blocked until the part is back in its place and the stick screen is switched off.
  co_await HoldFadeAndRevealNext(part, parentOld, 2, /*releaseOnReveal=*/false);
}

// Shared ending of the shape and stick choices: hold, fade the flown item and the vignette, bring
// in the next screen, then restore the item and switch off the old screen. nextScreen must be 1 or
// more, because nextScreen - 1 is used as the index of the screen being left.
Routine Gameplay::HoldFadeAndRevealNext(engine::Ref<SceneObject> item,
                                        engine::Ref<SceneObject> parentOld, int nextScreen,
                                        bool releaseOnReveal) {
  engine::Group* holder = SelectedItemHolder.Get();
  engine::Group* vignette = Vignete.Get();
  if (!holder || !vignette) co_return;
  float timeMove = 1;
  // The screen the item left lies under the darkest vignette now: gone from view, it cannot
  // show through the next screen as that one comes in and takes taps.
  if (auto* left = AnimMiniGames[static_cast<size_t>(nextScreen - 1)].Get())
    if (auto* look = left->GetComponent<engine::Group>()) look->SetAlpha(0);
  co_await engine::Seconds(0.5);

  while (timeMove > 0) {
    co_await engine::EndOfFrame();
    // Losing 2 per second, the fade lasts half a second. Alpha is half of timeMove, so 0.8 gives
    // 0.4.
    timeMove -= 2 * engine().deltaTime();
    holder->SetAlpha(timeMove * 0.5f);
    vignette->SetAlpha(timeMove * 0.5f);
  }

  // The loop's last step can pass below zero, so the holder's alpha is set to exactly 0; the
  // vignette is switched off instead.
  holder->SetAlpha(0);
  if (auto* b = BlockClicks::Instance(); b && releaseOnReveal) b->SetBlockAll(false);
  vignette->gameObject().SetActive(false);
  const size_t next = static_cast<size_t>(nextScreen);
  if (SceneObject* root = ScreenRoot(nextScreen)) root->SetActive(true);
  // Enabled only after its root is active, so the arrival animation begins together with the
  // screen.
  if (auto* anim = AnimMiniGames[next].Get()) anim->SetEnabled(true);
  co_await engine::EndOfFrame();

  engine::Ref<SceneObject> tmpGo;
  if (auto* anim = AnimMiniGames[next].Get()) tmpGo = &MakeDummy(anim->gameObject());
  Play(&SoundManager::ShowShelf);
  co_await engine::Seconds(1);

  // Done while the holder is invisible, so the jump back is not seen. It comes before the old root
  // is switched off, and the item then goes away with its own screen.
  if (SceneObject* flown = item.Get()) PutBack(*flown, parentOld.Get());
  if (SceneObject* root = ScreenRoot(nextScreen - 1)) root->SetActive(false);
  if (auto* b = BlockClicks::Instance(); b && !releaseOnReveal) b->SetBlockAll(false);
  co_await engine::EndOfFrame();
  if (SceneObject* dummy = tmpGo.Get()) engine().Destroy(*dummy);
}

void Gameplay::ButtonChooseFlavorClicked(int flavorIndex) {
  if (phase() != Phase::FlavorChoice || GameData::SelectedFlavor() != 0) return;
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
  const FlavorItem* item = FlavorItemOf(flavorIndex);
  SceneObject* jar = item ? item->jar.Get() : nullptr;
  // The choice, the phase and the flight follow only when the jar is found, so nothing is recorded
  // for an unknown flavor.
  if (!jar) return;
  if (auto* anim = jar->GetComponent<engine::Animator>()) anim->SetTrigger("tFlavorSelected");
  GameData::SelectedFlavor() = flavorIndex;
  TraceChoice("flavor", flavorIndex);
  SetPhase(Phase::FlavorChosen);
  StartRoutine("AnimateSelectFlavor", AnimateSelectFlavor(jar));
}

Routine Gameplay::AnimateSelectFlavor(engine::Ref<SceneObject> selectedFlavor) {
  SceneObject* jar = selectedFlavor.Get();
  engine::Group* holder = SelectedItemHolder.Get();
  engine::Group* vignette = Vignete.Get();
  if (!jar || !holder || !vignette) co_return;
  // Jar and old parent go into members rather than locals because another routine,
  // ShowMakeCottonGame, puts the jar back.
  tmp_selectedFlavor = jar;
  Play(&SoundManager::SelectStick);
  tmp_parentOld = jar->parent();
  holder->SetAlpha(1);
  jar->SetParent(&holder->gameObject(), true);
  jar->SetAsLastSibling();
  co_await engine::Seconds(1);

  vignette->gameObject().SetActive(true);
  vignette->SetAlpha(0);
  // The sound window opens 1.2 seconds into the two-second flight, much later than the one for
  // shapes.
  co_await Fly(jar, {.to = {0, 0}, .sound = {{0.6f, 0.65f}}});
  float timeMove = 1;
  co_await engine::Seconds(2);

  if (const FlavorItem* item = FlavorItemOf(GameData::SelectedFlavor()))
    if (engine::ParticleSystem* sugar = item->sugar.Get()) {
      // Only emission is stopped; the second that follows gives grains already in the air time to
      // fall.
      sugar->SetEmissionEnabled(false);
      if (auto* glitter = item->glitter.Get()) glitter->SetEmissionEnabled(false);
    }
  co_await engine::Seconds(1);

  // Only the vignette fades here, over one second. The holder keeps showing the jar until
  // ShowMakeCottonGame fades it.
  while (timeMove > 0) {
    co_await engine::EndOfFrame();
    timeMove -= engine().deltaTime();
    vignette->SetAlpha(timeMove);
  }

  vignette->gameObject().SetActive(false);
  // The machine screen is still inactive at this point, so its new look is complete before it
  // first appears.
  DressMachine(GameData::SelectedFlavor());
  co_await engine::Seconds(1);

  SetPhase(Phase::HandingToMachine);
  StartRoutine("ShowMakeCottonGame", ShowMakeCottonGame());
  // Input stays blocked through the machine's arrival; ShowMakeCottonGame lifts the block at its
  // end.
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(true);
}

// Carries the chosen jar's look over to the machine, the loose cotton and the body on the stick.
// Each piece is copied only when both source and target exist, so a missing one leaves that part
// as it was.
void Gameplay::DressMachine(int flavor) {
  const FlavorItem* chosen = FlavorItemOf(flavor);
  if (auto* cream = FlavorCream.Get(), *from = chosen ? chosen->cream.Get() : nullptr;
      cream && from)
    cream->SetPicture(from->picture());
  if (auto* label = JarLabel.Get(), *from = chosen ? chosen->label.Get() : nullptr; label && from)
    label->SetPicture(from->picture());
  if (auto* text = JarText.Get(), *from = chosen ? chosen->text.Get() : nullptr; text && from) {
    text->SetPicture(from->picture());
    // The size is copied with the picture so that the text is not stretched into the previous
    // one's frame.
    text->SetSize(from->size());
  }
  engine::ParticleSystem* sugar = PSFlavor.Get();
  engine::ParticleSystem* jarParticles = chosen ? chosen->sugar.Get() : nullptr;
  // Must come before the plain-flavor branch below, which reads this start color back to tint the
  // cotton.
  if (sugar && jarParticles) sugar->SetStartColor(jarParticles->startColor());
  engine::Image* body = nullptr;
  if (CottonStick* stick = cottonStick.Get()) body = stick->CottonShape.Get();
  const int shape = GameData::SelectedShape() - 1;
  const bool shapeOk = shape >= 0 && shape < 4;
  // Flavor 4 uses pictures with their own colors, drawn in white, and trades the plain sugar
  // particles for the magic ones beside the cream. The strand gets no color here because
  // CottonStick::Update cycles it.
  if (flavor == 4) {
    if (sugar) sugar->gameObject().SetParent(psHolder.Get(), true);
    if (auto* magic = PSFlavorMagic.Get(); magic && FlavorCream)
      magic->gameObject().SetParent(FlavorCream->gameObject().parent(), true);
    for (size_t i = 0; i < 7 && i < CottonImages.size() && i < MagicCottonSprites.size(); ++i)
      if (auto* img = CottonImages[i].Get()) {
        img->SetPicture(MagicCottonSprites[i]);
        img->SetColor(Color::White());
      }
    if (body && shapeOk) {
      body->SetPicture(ShapeSpritesMagic[shape]);
      body->SetColor(Color::White());
    }
    if (auto* heap = MagicSugar.Get()) heap->SetEnabled(true);
  } else {
    // The particles' color wins when there are any; otherwise the sugar sprite keeps its own, and
    // white is the last resort.
    Color c = CottonSpriteSugar ? CottonSpriteSugar->color() : Color::White();
    if (sugar) c = sugar->startColor();
    if (auto* s = CottonSpriteSugar.Get()) s->SetColor(c);
    for (size_t i = 0; i < 7 && i < CottonImages.size() && i < WhiteCottonSprites.size(); ++i)
      if (auto* img = CottonImages[i].Get()) {
        img->SetPicture(WhiteCottonSprites[i]);
        img->SetColor(c);
      }
    // The eighth image is tinted halfway to white: a red of 0.4 becomes 0.7, while an alpha of 1
    // stays 1.
    if (CottonImages.size() > 7)
      if (auto* img = CottonImages[7].Get())
        img->SetColor({(1 + c.r) / 2, (1 + c.g) / 2, (1 + c.b) / 2, (1 + c.a) / 2});
    if (body && shapeOk) {
      body->SetPicture(ShapeSprites[shape]);
      body->SetColor(c);
    }
    // The strand being wound on is the same cotton, so it shows the same colour.
    if (CottonStick* stick = cottonStick.Get())
      if (auto* strand = stick->AddCottonImage.Get()) strand->SetColor(c);
    if (auto* heap = MagicSugar.Get()) heap->SetEnabled(false);
  }
  // Without a valid shape, -1 tells the callee to clear the body's pattern rather than index the
  // table.
  DressCottonPattern(flavor, shapeOk ? shape : -1);
}

void Gameplay::DressCottonPattern(int flavor, int shape) {
  const bool known = flavor >= 1 && flavor <= 12;
  if (auto* img = CottonPatternImage.Get()) {
    // An unknown flavor yields an empty picture, and the next line then disables the image instead
    // of leaving an old pattern on show.
    img->SetPicture(known ? CottonPatternSprites[flavor - 1] : engine::PictureRef{});
    img->SetEnabled(img->picture() != nullptr);
  }
  // The body's pattern shows with the body (CottonPattern on its object).
  if (auto* img = CottonShapePatternImage.Get())
    img->SetPicture(known && shape >= 0 ? ShapePatternSprites[shape][flavor - 1]
                                        : engine::PictureRef{});
}

// ---- Machine --------------------------------------------------------------------------------

Routine Gameplay::ShowMakeCottonGame() {
  SetPhase(Phase::Machine);
  SetUIBittons("H");
  // The shape and stick screens are finished with, their flown items already put back. The flavor
  // screen must stay for now: it still has to play its exit, and the jar's old parent belongs to
  // it.
  for (int i : {0, 1})
    if (SceneObject* root = ScreenRoot(i)) engine().Destroy(*root);
  co_await engine::Seconds(0.2);

  engine::Group* holder = SelectedItemHolder.Get();
  // The jar is still inside the holder, so this half-second fade is what takes it off the screen.
  while (holder && holder->alpha() > 0) {
    co_await engine::EndOfFrame();
    holder->SetAlpha(holder->alpha() - 2 * engine().deltaTime());
  }
  if (holder) holder->SetAlpha(0);
  Play(&SoundManager::ShowShelf);
  // The exit animator sits on the root itself, not on the object AnimMiniGames points to.
  if (SceneObject* flavors = ScreenRoot(2))
    if (auto* anim = flavors->GetComponent<engine::Animator>()) anim->SetTrigger("tHideGame");
  if (SceneObject* root = ScreenRoot(3)) root->SetActive(true);
  engine::Ref<engine::Animator> machine = AnimMiniGames[3];
  if (auto* anim = machine.Get()) {
    anim->SetEnabled(true);
    anim->Play("GameplayArrivalAnimation");
  }
  co_await engine::EndOfFrame();

  if (auto* anim = machine.Get()) anim->SetEnabled(false);  // the machine holds its pose
  co_await engine::Seconds(1);

  // The holder is at alpha 0 by now, so the move is unseen. It has to happen before the flavor
  // root is destroyed below, so that the jar goes with its screen.
  if (SceneObject* jar = tmp_selectedFlavor.Get()) PutBack(*jar, tmp_parentOld.Get());
  if (auto* anim = machine.Get()) anim->SetEnabled(true);
  co_await engine::EndOfFrame();

  if (SceneObject* flavors = ScreenRoot(2)) {
    // Hidden first, so the screen is gone from view whenever the destruction takes effect.
    flavors->SetActive(false);
    engine().Destroy(*flavors);
  }
  // Counted from the animator's restart, InsertSugar sounds at about 3.2 seconds, ShowShelf at 7,
  // and taps return at 8. Nothing ties these waits to the animation, so a change in its length
  // must be made here too.
  co_await engine::Seconds(3.2);
  Play(&SoundManager::InsertSugar);
  co_await engine::Seconds(3.8);
  Play(&SoundManager::ShowShelf);
  co_await engine::Seconds(1);
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(false);
  SetUIBittons("H");
}

// "TUTORIAL" counts the hints shown so far: 0 none, 1 the machine's, 2 the stick's as well.
// Without preferences it reads as 0, so the hint plays at once. A child who has seen it gets it
// only after DelayTutorial's 9 seconds.
void Gameplay::StartTutorial() {
  auto* prefs = engine().GetSystem<engine::Preferences>();
  const int seen = prefs ? prefs->GetInt("TUTORIAL", 0) : 0;
  if (seen != 0) {
    StartRoutine("DelayTutorial", DelayTutorial());
  } else {
    if (auto* anim = AnimMiniGames[3].Get()) anim->Play("MachineTutorial");
    if (prefs) prefs->SetInt("TUTORIAL", 1);
  }
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(false);
  if (auto* button = ButtonMachineOn.Get()) {
    // Button and collider are switched as a pair, here and in ButtonMachineOnClicked.
    button->SetEnabled(true);
    if (auto* circle = button->GetComponent<engine::CircleCollider>()) circle->SetEnabled(true);
  }
}

Routine Gameplay::DelayTutorial() {
  co_await engine::Seconds(9);
  if (auto* anim = AnimMiniGames[3].Get()) anim->Play("MachineTutorial");
}

void Gameplay::ButtonMachineOnClicked() {
  // Drops a hint still waiting its 9 seconds, which would otherwise replace the ScaleUp animation.
  StopRoutine("DelayTutorial");
  Play(&SoundManager::MachineOn);
  if (auto* button = ButtonMachineOn.Get()) {
    button->SetEnabled(false);
    if (auto* circle = button->GetComponent<engine::CircleCollider>()) circle->SetEnabled(false);
  }
  if (auto* anim = AnimMiniGames[3].Get()) anim->Play("ScaleUp");
  Play(&SoundManager::CottonMachine);
}

void Gameplay::MachineStarted() {
  CottonStick* stick = cottonStick.Get();
  // StartScene switched the stick off; it is woken before either of the calls below drives its
  // animator.
  if (stick) stick->gameObject().SetActive(true);
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(false);
  auto* prefs = engine().GetSystem<engine::Preferences>();
  const int seen = prefs ? prefs->GetInt("TUTORIAL", 0) : 0;
  if (seen > 1) {
    // Skips the opening hint but still enables dragging and the grab area, and sets the hint to
    // appear after 9 idle seconds.
    if (stick) stick->TutorialCottonStickAnimationFinished();
  } else {
    if (stick) stick->StartTutorial();
    if (prefs) prefs->SetInt("TUTORIAL", 2);
  }
}

// Reached by name through Messages() when the stick has come to rest; it ends the machine stage
// and hands over to ShowBottomMenuDly.
void Gameplay::AddCottonFinished() {
  if (auto* ps = psAddCottonFinished.Get()) ps->gameObject().SetActive(true);
  if (auto* anim = AnimMiniGames[3].Get()) anim->Play("AddCottonFinished");
  StartRoutine("ShowBottomMenuDly", ShowBottomMenuDly());
  if (auto* sm = SoundManager::Instance()) sm->Stop_Sound(sm->CottonMachine);
}

// ---- Decorating -----------------------------------------------------------------------------

Routine Gameplay::ShowBottomMenuDly() {
  co_await engine::Seconds(4);
  // Off through the workshop (its hidden handles would take the stick's presses), the tool
  // wakes before the first piece can be made.
  if (auto* tool = decorationTransform.Get()) tool->gameObject().SetActive(true);
  if (auto* menu = decorationsMenu.Get()) menu->ShowBotttomMenu();
  co_await engine::Seconds(1);
  // The stick has moved to its decorations holder well before this, about 4.5 seconds into the
  // wait, so it does not depend on the machine object staying active.
  if (auto* anim = AnimMiniGames[3].Get()) anim->gameObject().SetActive(false);
  if (auto* tool = decorationTransform.Get()) tool->bMoveDecoratins = true;
  SetUIBittons("HNR");
  if (auto* b = BlockClicks::Instance()) b->SetBlockAll(false);
  // Input and phase change in the same step, so the first press on Next already finds Decorating.
  SetPhase(Phase::Decorating);
  SetOutlines(true, false);
}

// ---- Leaving --------------------------------------------------------------------------------

Routine Gameplay::CaptureAndLoadNext() {
  // Switched off before the first picture, so the tool's handles are not captured along with the
  // candy.
  if (auto* tool = decorationTransform.Get()) tool->gameObject().SetActive(false);
  if (auto* c = capture.Get()) c->Screenshot1();
  co_await engine::Seconds(0.5);
  if (auto* c = capture.Get()) c->Screenshot2();
  co_await engine::Seconds(0.5);
  // Runs after both pictures are taken and before the scene change, while the menu and stick it
  // receives still exist.
  if (auto* c = capture.Get()) c->HandOverPictures(decorationsMenu.Get(), cottonStick.Get());
  co_await engine::Seconds(0.2);
  if (auto* curtain = LevelTransition::Instance()) curtain->HideSceneAndLoadNext("Gameplay2");
  if (auto* b = BlockClicks::Instance()) b->BlockFor(1);
}

const engine::MessageTable* Gameplay::Messages() const {
  // The strings are the contract with the senders: CottonStick sends "AddCottonFinished" by that
  // exact name, so renaming an entry means changing its sender too.
  static const auto table = engine::MessageTable()
                                .Add("StartTutorial", &Gameplay::StartTutorial)
                                .Add("MachineStarted", &Gameplay::MachineStarted)
                                .Add("AddCottonFinished", &Gameplay::AddCottonFinished);
  return &table;
}

}  // namespace game
