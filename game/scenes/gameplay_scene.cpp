// Sections: layout tables · pieces · shapes · sticks · flavors · machine · stick · scene.
#include "game/scenes/gameplay_scene.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/decorations_menu_script.h"
#include "game/scenes/art.h"
#include "game/scenes/decorating_parts.h"
#include "game/scenes/capture_parts.h"
#include "game/scenes/workshop_look.h"
#include "game/ui/widgets.h"
#include "game/workshop/animation_events.h"
#include "game/workshop/cotton_stick.h"
#include "game/workshop/gameplay.h"

namespace game::scenes {
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::RectDef;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
namespace layout = engine::layout;
namespace look = workshop_look;

namespace {

// ---- Layout tables (canvas units about the screen's middle, y up; 192 units per world unit) --

// Shapes: a 2 x 2 grid of round plates.
constexpr Vec2 kShapeButtonsAt{0, -60};
constexpr float kShapePlate = 340;
constexpr float kShapeIcon = 240;
constexpr Vec2 kShapeCells[4] = {{-190, 190}, {190, 190}, {-190, -190}, {190, -190}};

// Sticks and flavors: three shelves of four.
constexpr float kColumnX[4] = {-285, -95, 95, 285};
constexpr float kStickRowY[3] = {440, 0, -440};
constexpr Vec2 kStickSlot{180, 400};
constexpr Vec2 kStickPicture{96, 360};
constexpr float kFlavorRowY[3] = {400, 0, -400};
constexpr Vec2 kFlavorSlot{180, 250};
constexpr Vec2 kJar{150, 200};

// The machine: its bowl is where the stick's tip is held (world x -1.7..0.9, y -3.3..-2.5).
constexpr Vec2 kBowlAt{-77, -560};
constexpr Vec2 kBowl{660, 300};
constexpr Vec2 kMachineBody{760, 520};
constexpr Vec2 kMachineBodyAt{-77, -760};
constexpr Vec2 kReservoirAt{-77, -600};
constexpr Vec2 kSugarJarAt{300, -330};
constexpr Vec2 kSwitchAt{290, -770};
constexpr float kSwitchSize = 170;

// The stick, drawn upright with its anchor mid-stick and the tip 250 above; it arrives upside
// down, tip first, above the bowl, and turns upright when it is full.
constexpr Vec2 kStickStart{-77, 190};
constexpr float kStickTip = 250;
constexpr Vec2 kStickGrab{170, 540};
constexpr Vec2 kCottonBody{560, 560};
constexpr Vec2 kCottonPivot{0.5f, 0.2f};

// Bar buttons in the top corners.
constexpr float kBarButton = 170, kBarMargin = 40, kBarGap = 190;

// ---- Pieces -------------------------------------------------------------------------------

SceneObject& Holder(Engine& e, std::string name, SceneObject* parent, Vec2 at = {},
                    Vec2 size = {0, 0}) {
  return engine::CreateUIObject(e, std::move(name), parent, layout::Pin({0.5f, 0.5f}, size, at));
}

engine::Image& Picture(Engine& e, std::string name, SceneObject* parent, Vec2 at, Vec2 size,
                       const char* picture, Color color = Color::White()) {
  return ui::MakeImage(e, std::move(name), parent, layout::Pin({0.5f, 0.5f}, size, at),
                       picture ? picture : "", color);
}

engine::ControllerRef OneState(std::string state, engine::ClipRef clip, bool loop = false) {
  auto c = engine::AnimatorController::Make();
  c->AddState({.name = std::move(state), .clip = std::move(clip), .loop = loop});
  return c;
}

// An item's own little dance when it is chosen; it never moves the item, which flies.
engine::ControllerRef ChosenController(const char* trigger, bool wiggle) {
  auto idle = engine::AnimationClip::Make("Idle");
  auto chosen = engine::AnimationClip::Make("Chosen");
  if (wiggle)
    chosen->Rotation("", {{0, 0},
                          {0.12f, 10, Ease::Out},
                          {0.3f, -8, Ease::Smooth},
                          {0.45f, 4, Ease::Smooth},
                          {0.6f, 0, Ease::Smooth}});
  else
    chosen->Scale("",
                  {{0, {1, 1}}, {0.15f, {1.15f, 1.15f}, Ease::Out}, {0.4f, {1, 1}, Ease::Smooth}});
  auto c = engine::AnimatorController::Make();
  c->AddTrigger(trigger)
      .AddState({.name = "Idle", .clip = idle})
      .AddState({.name = "Chosen", .clip = chosen})
      .AddTransition({.from = engine::kAnyState, .to = "Chosen", .when = {{trigger}}});
  return c;
}

// Sparkles that trail behind a flying item (world space, so they stay where they were born).
engine::ParticleDef TrailSparkles() {
  return {.lifetime = {0.5f, 0.9f},
          .startSpeed = {0.2f, 0.8f},
          .startSize = {0.18f, 0.36f},
          .startRotation = {0, 45},
          .spin = {-90, 90},
          .rateOverTime = 40,
          .shape = {.type = engine::EmitterShape::Circle, .radius = 0.5f},
          .space = engine::SimulationSpace::World,
          .sizeOverLife = {{0, 0.2f}, {0.3f, 1}, {1, 0}},
          .colorOverLife = {{0, Color::White()}, {1, Color::White().WithAlpha(0)}},
          .sprite = engine::LoadPicture(look::kSparkle)};
}

engine::ParticleDef SugarGlints(Color color, float rate) {
  return {.lifetime = {0.8f, 1.4f},
          .startSpeed = {20, 60},
          .startSize = {14, 26},
          .startColor = color,
          .rateOverTime = rate,
          .shape = {.type = engine::EmitterShape::Box, .box = {110, 40}},
          .sizeOverLife = {{0, 0}, {0.3f, 1}, {1, 0}},
          .colorOverLife = {{0, Color::White()}, {1, Color::White().WithAlpha(0)}},
          .sprite = engine::LoadPicture(look::kSparkle)};
}

// ---- Shapes -------------------------------------------------------------------------------

void BuildShapeScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "ShapeScreen", &canvas);
  SceneObject& shelf = Holder(e, "ShapeShelf", &root);
  SceneObject& buttons = Holder(e, "ShapeButtons", &shelf, kShapeButtonsAt, {800, 800});
  SceneObject& sparkles = Holder(e, "ParticlesSelectShape", &buttons);
  g.ParticlesSelectShape = &sparkles.AddComponent<engine::ParticleSystem>(TrailSparkles());
  sparkles.SetActive(false);
  for (int n = 1; n <= 4; ++n) {
    engine::Button& b =
        ui::MakeButton(e, "Shape" + std::to_string(n), &buttons,
                       layout::Pin({0.5f, 0.5f}, {kShapePlate, kShapePlate}, kShapeCells[n - 1]),
                       {.picture = look::kShapePlate,
                        .onClick =
                            [ref, n] {
                              if (auto* c = ref.Get()) c->ButtonChooseShapeClicked(n);
                            },
                        .pressAnimation = false});
    b.pressedScale = 0.94f;
    SceneObject& holder =
        engine::CreateUIObject(e, "ShapeHolder1", &b.gameObject(), layout::Stretch());
    Picture(e, "ShapeIcon", &holder, {}, {kShapeIcon, kShapeIcon}, look::ShapeIcon(n));
  }
  auto arrival = engine::AnimationClip::Make("ChooseShapeScreenArrival");
  for (int n = 1; n <= 4; ++n) {
    const float t0 = 0.1f + 0.12f * (n - 1);
    arrival->Scale("ShapeButtons/Shape" + std::to_string(n),
                   {{0, {0, 0}},
                    {t0, {0, 0}},
                    {t0 + 0.3f, {1.12f, 1.12f}, Ease::Out},
                    {t0 + 0.45f, {1, 1}, Ease::Smooth}});
  }
  g.AnimMiniGames[0] =
      &shelf.AddComponent<engine::Animator>(OneState("ChooseShapeScreenArrival", arrival));
}

// ---- Sticks -------------------------------------------------------------------------------

engine::AnimationClip& ShelfArrival(const std::shared_ptr<engine::AnimationClip>& clip) {
  clip->Opacity("", {{0, 0}, {0.4f, 1, Ease::Out}})
      .Position("", {{0, {0, -260}}, {0.55f, {0, 14}, Ease::Out}, {0.75f, {0, 0}, Ease::Smooth}});
  return *clip;
}

void BuildStickScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "StickScreen", &canvas);
  SceneObject& shelf = Holder(e, "StickShelf", &root, {}, {1080, 1920});
  shelf.AddComponent<engine::Group>().SetAlpha(0);
  Picture(e, "Shelf", &shelf, {0, 0}, {900, 1400}, look::kShelfBoard);
  for (int n = 1; n <= 12; ++n) {
    const Vec2 at{kColumnX[(n - 1) % 4], kStickRowY[(n - 1) / 4]};
    engine::Button& b = ui::MakeButton(e, "Stick" + std::to_string(n), &shelf,
                                       layout::Pin({0.5f, 0.5f}, kStickSlot, at),
                                       {.picture = look::kSlot,
                                        .onClick =
                                            [ref, n] {
                                              if (auto* c = ref.Get())
                                                c->ButtonChooseStickClicked(n);
                                            },
                                        .pressAnimation = false});
    b.pressedScale = 0.95f;
    SceneObject& part = Holder(e, "Part", &b.gameObject(), {}, kStickSlot);
    part.AddComponent<engine::Animator>(ChosenController("tStickSelected", true));
    Picture(e, "Shadow", &part, {10, -12}, kStickPicture, look::Stick(n),
            Color::Hex(0x6b2f63, 0.18f));
    Picture(e, "Glow", &part, {0, 120}, {150, 150}, look::kSparkle, Color::White().WithAlpha(0))
        .SetEnabled(false);
    Holder(e, "Top", &part, {0, kStickPicture.y / 2});
    Holder(e, "Bottom", &part, {0, -kStickPicture.y / 2});
    Picture(e, "Stick", &part, {}, kStickPicture, look::Stick(n), look::StickTint(n));
  }
  auto arrival = engine::AnimationClip::Make("StickScreenArrival");
  ShelfArrival(arrival);
  auto anim = &shelf.AddComponent<engine::Animator>(OneState("StickScreenArrival", arrival));
  anim->SetEnabled(false);
  g.AnimMiniGames[1] = anim;
}

// ---- Flavors ------------------------------------------------------------------------------

void BuildFlavorScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "FlavorScreen", &canvas);
  SceneObject& shelf = Holder(e, "FlavorShelf", &root, {}, {1080, 1920});
  shelf.AddComponent<engine::Group>().SetAlpha(0);
  Picture(e, "Shelf", &shelf, {0, 0}, {900, 1360}, look::kShelfBoard);
  for (int n = 1; n <= 12; ++n) {
    const look::Flavor& f = look::FlavorOf(n);
    const Vec2 at{kColumnX[(n - 1) % 4], kFlavorRowY[(n - 1) / 4]};
    engine::Button& b = ui::MakeButton(e, "Flavor" + std::to_string(n), &shelf,
                                       layout::Pin({0.5f, 0.5f}, kFlavorSlot, at),
                                       {.picture = look::kSlot,
                                        .onClick =
                                            [ref, n] {
                                              if (auto* c = ref.Get())
                                                c->ButtonChooseFlavorClicked(n);
                                            },
                                        .pressAnimation = false});
    b.pressedScale = 0.95f;
    SceneObject& jar = Holder(e, "Jar", &b.gameObject(), {}, kJar);
    jar.AddComponent<engine::Animator>(ChosenController("tFlavorSelected", false));
    Picture(e, "FlavorCream", &jar, {0, -22}, {124, 120}, f.cream);
    Picture(e, "Glass", &jar, {}, kJar, look::kJarGlass);
    Picture(e, "Label", &jar, {0, -30}, {120, 64}, f.label);
    Picture(e, "Text", &jar, {0, -30}, f.textSize, f.text);
    SceneObject& sugar = Holder(e, "Particle System", &jar, {0, 70});
    sugar.AddComponent<engine::ParticleSystem>(SugarGlints(f.particles, 3));
    SceneObject& glitter = Holder(e, "Glitter", &sugar);
    glitter.AddComponent<engine::ParticleSystem>(SugarGlints(Color::White(), 1.5f));
  }
  auto arrival = engine::AnimationClip::Make("FlavorScreenArrival");
  ShelfArrival(arrival);
  auto anim = &shelf.AddComponent<engine::Animator>(OneState("FlavorScreenArrival", arrival));
  anim->SetEnabled(false);
  g.AnimMiniGames[2] = anim;

  // The screen leaves as the machine comes in.
  auto stay = engine::AnimationClip::Make("Shown");
  auto hide = engine::AnimationClip::Make("HideGame");
  hide->Position("FlavorShelf", {{0, {0, 0}}, {0.6f, {0, -1500}, Ease::In}});
  auto c = engine::AnimatorController::Make();
  c->AddTrigger("tHideGame")
      .AddState({.name = "Shown", .clip = stay})
      .AddState({.name = "HideGame", .clip = hide})
      .AddTransition({.from = "Shown", .to = "HideGame", .when = {{"tHideGame"}}});
  root.AddComponent<engine::Animator>(engine::ControllerRef(c));
}

// ---- Machine ------------------------------------------------------------------------------

engine::ControllerRef MachineController() {
  auto arrival = engine::AnimationClip::Make("GameplayArrivalAnimation");
  arrival->Position("", {{0, {0, -1300}}, {1.2f, {0, 24}, Ease::Out}, {1.5f, {0, 0}, Ease::Smooth}})
      .Rotation("SugarJar",
                {{0, 0}, {2.6f, 0}, {3.2f, 48, Ease::Smooth}, {5.4f, 48}, {6.0f, 0, Ease::Smooth}})
      .Active("SugarJar/Pour", {{0, false}, {3.2f, true}, {5.4f, false}})
      .Scale("Reservoir", {{0, {1, 1}},
                           {3.2f, {1, 1}},
                           {4.0f, {1.08f, 1.08f}, Ease::Smooth},
                           {6.0f, {1, 1}, Ease::Smooth}})
      .Event(6.0f, "InsertFlavorAnimationFinished");
  auto hint = engine::AnimationClip::Make("MachineTutorial", 1.2f);
  hint->Active("SwitchHint", {{0, true}})
      .Position("SwitchHint", {{0, kSwitchAt + Vec2{90, -110}},
                               {0.5f, kSwitchAt + Vec2{40, -50}, Ease::Smooth},
                               {1.2f, kSwitchAt + Vec2{90, -110}, Ease::Smooth}})
      .Scale("ButtonMachineOn",
             {{0, {1, 1}}, {0.5f, {1.12f, 1.12f}, Ease::Smooth}, {1.2f, {1, 1}, Ease::Smooth}});
  auto start = engine::AnimationClip::Make("ScaleUp");
  start->Active("SwitchHint", {{0, false}})
      .Scale("ButtonMachineOn", {{0, {1, 1}}})
      .Scale("", {{0, {1, 1}}, {0.25f, {1.06f, 1.06f}, Ease::Out}, {0.6f, {1, 1}, Ease::Smooth}})
      .Rotation("Bowl/Spinner", {{0, 0}, {1.0f, -360, Ease::In}})
      .Tint("Lamp", {{0, Color::Hex(0x9a8fa8)}, {0.3f, Color::Hex(0x7dffa0), Ease::Step}})
      .Event(1.0f, "MachineStartingAnimationFinished");
  auto running = engine::AnimationClip::Make("Running", 0.5f);
  running->Rotation("Bowl/Spinner", {{0, 0}, {0.5f, -360}})
      .Tint("Lamp", {{0, Color::Hex(0x7dffa0)}});
  auto done = engine::AnimationClip::Make("AddCottonFinished");
  done->Rotation("Bowl/Spinner", {{0, 0}, {1.6f, -300, Ease::Out}})
      .Tint("Lamp", {{0, Color::Hex(0x7dffa0)}, {1.6f, Color::Hex(0x9a8fa8), Ease::Step}})
      .Position("", {{0, {0, 0}}, {3.6f, {0, 0}}, {4.8f, {0, -1300}, Ease::In}});
  auto c = engine::AnimatorController::Make();
  c->AddState({.name = "GameplayArrivalAnimation", .clip = arrival})
      .AddState({.name = "MachineTutorial", .clip = hint, .loop = true})
      .AddState({.name = "ScaleUp", .clip = start})
      .AddState({.name = "Running", .clip = running, .loop = true})
      .AddState({.name = "AddCottonFinished", .clip = done})
      .AddTransition({.from = "ScaleUp", .to = "Running", .exitTime = 1.0f});
  return c;
}

void BuildMachineScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "MachineScreen", &canvas);
  SceneObject& holder = Holder(e, "MachineHolder", &root, {}, {1080, 1920});
  SceneObject& machine = Holder(e, "Machine", &holder, {}, {1080, 1920});

  Picture(e, "Body", &machine, kMachineBodyAt, kMachineBody, look::kMachineBody);
  Picture(e, "Lamp", &machine, kMachineBodyAt + Vec2{-250, -60}, {70, 70}, look::kLamp,
          Color::Hex(0x9a8fa8));
  SceneObject& bowl = Holder(e, "Bowl", &machine, kBowlAt, kBowl);
  Picture(e, "BowlBack", &bowl, {}, kBowl, look::kBowlBack);
  SceneObject& spinner = Holder(e, "Spinner", &bowl, {0, -10}, {420, 420});
  spinner.SetLocalScale(Vec2{1, 0.35f});  // a flat disc seen from the front
  Picture(e, "Disc", &spinner, {}, {420, 420}, look::kSpinner);
  for (int i = 0; i < 8; ++i) {
    // Wisps around the spinning head; the eighth, paler, sits in the middle.
    const float angle = engine::kPi * 2 * i / 7;
    const Vec2 at = i < 7 ? Vec2{std::cos(angle) * 130, std::sin(angle) * 130} : Vec2{};
    g.CottonImages.push_back(
        &Picture(e, "Cotton" + std::to_string(i), &spinner, at, {150, 150}, look::WhiteCotton(i)));
  }
  SceneObject& reservoir = Holder(e, "Reservoir", &machine, kReservoirAt, {260, 120});
  g.FlavorCream = &Picture(e, "FlavorCream", &reservoir, {}, {240, 100}, look::kDefaultCream);
  g.CottonSpriteSugar = &Picture(e, "CottonSugar", &reservoir, {0, 30}, {200, 60}, look::kSugar);
  SceneObject& plainSugar = Holder(e, "PSFlavor", &reservoir, {0, 40});
  g.PSFlavor = &plainSugar.AddComponent<engine::ParticleSystem>(SugarGlints(Color::White(), 14));
  Picture(e, "BowlFront", &bowl, {}, kBowl, look::kBowlFront);

  SceneObject& jar = Holder(e, "SugarJar", &machine, kSugarJarAt, {170, 220});
  Picture(e, "Glass", &jar, {}, {170, 220}, look::kJarGlass);
  g.JarLabel = &Picture(e, "JarLabel", &jar, {0, -34}, {136, 72}, nullptr, Color::Clear());
  g.JarText = &Picture(e, "JarText", &jar, {0, -34}, {120, 40}, nullptr, Color::Clear());
  SceneObject& pour = Holder(e, "Pour", &jar, {-60, 110});
  pour.AddComponent<engine::ParticleSystem>(
      engine::ParticleDef{.lifetime = {0.6f, 0.9f},
                          .startSpeed = {120, 220},
                          .startSize = {10, 18},
                          .gravity = {0, -4},
                          .rateOverTime = 60,
                          .shape = {.type = engine::EmitterShape::Cone, .radius = 16, .angle = 15},
                          .colorOverLife = {{0, Color::White()}, {1, Color::White().WithAlpha(0)}},
                          .sprite = engine::LoadPicture(look::kSparkle)});
  pour.SetActive(false);

  SceneObject& out = Holder(e, "psHolder", &machine, {0, -2000});
  out.SetActive(false);
  g.psHolder = &out;
  SceneObject& magic = Holder(e, "PSFlavorMagic", &out, {0, 40});
  engine::ParticleDef rainbow = SugarGlints(Color::White(), 18);
  rainbow.colorOverLife = {{0, Color::Hex(0xff7ab8)},
                           {0.35f, Color::Hex(0xffe36e)},
                           {0.7f, Color::Hex(0x7fd8ff)},
                           {1, Color::Hex(0xc49bff, 0)}};
  g.PSFlavorMagic = &magic.AddComponent<engine::ParticleSystem>(rainbow);

  engine::Button& sw =
      ui::MakeButton(e, "ButtonMachineOn", &machine,
                     layout::Pin({0.5f, 0.5f}, {kSwitchSize, kSwitchSize}, kSwitchAt),
                     {.picture = look::kSwitch,
                      .onClick =
                          [ref] {
                            if (auto* c = ref.Get()) c->ButtonMachineOnClicked();
                          },
                      .pressAnimation = false});
  sw.GetComponent<engine::Image>()->raycastTarget = false;  // the round collider takes taps
  auto& circle = sw.gameObject().AddComponent<engine::CircleCollider>();
  circle.SetRadius(kSwitchSize / 2);
  circle.SetEnabled(false);
  sw.SetEnabled(false);
  g.ButtonMachineOn = &sw;
  Picture(e, "SwitchHint", &machine, kSwitchAt + Vec2{90, -110}, {150, 150}, look::kHand)
      .gameObject()
      .SetActive(false);

  SceneObject& burst = Holder(e, "psAddCottonFinished", &machine, {0, 60});
  g.psAddCottonFinished = &burst.AddComponent<engine::ParticleSystem>(
      engine::ParticleDef{.duration = 1,
                          .loop = false,
                          .lifetime = {0.8f, 1.6f},
                          .startSpeed = {200, 520},
                          .startSize = {40, 90},
                          .startRotation = {0, 45},
                          .spin = {-120, 120},
                          .gravity = {0, -1.5f},
                          .rateOverTime = 0,
                          .bursts = {{.time = 0, .count = 40}},
                          .shape = {.type = engine::EmitterShape::Circle, .radius = 120},
                          .sizeOverLife = {{0, 0.3f}, {0.2f, 1}, {1, 0}},
                          .colorOverLife = {{0, Color::White()}, {1, Color::White().WithAlpha(0)}},
                          .sprite = engine::LoadPicture(look::kSparkle)});
  burst.SetActive(false);

  machine.AddComponent<AnimationEvents>();
  auto& anim = machine.AddComponent<engine::Animator>(MachineController());
  anim.SetEnabled(false);
  g.AnimMiniGames[3] = &anim;

  for (int i = 0; i < 7; ++i) {
    g.WhiteCottonSprites.push_back(engine::LoadPicture(look::WhiteCotton(i)));
    g.MagicCottonSprites.push_back(engine::LoadPicture(look::MagicCotton(i)));
  }
  for (int s = 0; s < 4; ++s) {
    g.ShapeSprites[s] = engine::LoadPicture(look::ShapeBody(s + 1));
    g.ShapeSpritesMagic[s] = engine::LoadPicture(look::ShapeBodyMagic(s + 1));
  }
}

// ---- Stick --------------------------------------------------------------------------------

engine::ControllerRef StickController() {
  auto idle = engine::AnimationClip::Make("Default");
  idle->Active("Hint", {{0, false}});
  auto hint = engine::AnimationClip::Make("tutorial");
  hint->Position("Hint", {{0, {120, 40}},
                          {0.6f, {120, -160}, Ease::Smooth},
                          {1.2f, {120, 40}, Ease::Smooth},
                          {1.8f, {120, -160}, Ease::Smooth},
                          {2.4f, {120, 40}, Ease::Smooth}})
      .Active("Hint", {{0, true}, {2.4f, false}})
      .Event(2.4f, "TutorialCottonStickAnimationFinished");
  auto gather = engine::AnimationClip::Make("Gathering", 0.4f);
  gather->Rotation("AddCottonImage", {{0, 0}, {0.4f, 360}});
  auto done = engine::AnimationClip::Make("AddCottonFinished");
  done->Rotation("", {{0, 180}, {0.45f, 360, Ease::Smooth}})
      .Scale("", {{0, {1, 1}}, {0.3f, {1.1f, 1.1f}, Ease::Out}, {0.6f, {1, 1}, Ease::Smooth}})
      .Active("AddCottonImage", {{0, false}})
      .Active("Hint", {{0, false}});
  auto c = engine::AnimatorController::Make();
  c->AddBool("AddCotton")
      .AddState({.name = "Default", .clip = idle})
      .AddState({.name = "tutorial", .clip = hint})
      .AddState({.name = "Gathering", .clip = gather, .loop = true})
      .AddState({.name = "AddCottonFinished", .clip = done})
      .AddTransition({.from = "tutorial", .to = "Default", .exitTime = 1.0f})
      .AddTransition({.from = "Default", .to = "Gathering", .when = {{"AddCotton"}}})
      .AddTransition({.from = "Gathering", .to = "Default", .when = {{"AddCotton", false}}});
  return c;
}

CottonStick& BuildStick(Engine& e, SceneObject& area, GameplayParts& parts) {
  SceneObject& o = Holder(e, "StickHolder", &area, kStickStart);
  o.SetLocalRotation(180);  // tip first into the bowl
  parts.stickBack = &Picture(e, "StickBack", &o, {}, kStickPicture, look::Stick(1));
  SceneObject& grab = Holder(e, "Stick", &o, {}, kStickGrab);
  grab.AddComponent<engine::BoxCollider>().SetSize(kStickGrab);
  SceneObject& tip = Holder(e, "AddCottonTarget", &o, {0, kStickTip});
  parts.stickFront = &Picture(e, "StickFront", &o, {}, kStickPicture, look::Stick(1));
  engine::Image& cotton = ui::MakeImage(
      e, "Cotton", &o,
      {.pivot = kCottonPivot, .anchoredPosition = {0, kStickTip - 20}, .sizeDelta = kCottonBody},
      look::ShapeBody(1));
  cotton.SetEnabled(false);
  cotton.gameObject().SetLocalScale(0.3f);
  parts.cotton = &cotton;
  engine::Image& strand =
      Picture(e, "AddCottonImage", &o, {0, kStickTip}, {200, 200}, look::kStrand);
  Picture(e, "Hint", &o, {120, 40}, {150, 150}, look::kHand).gameObject().SetActive(false);

  auto& stick = o.AddComponentWith<CottonStick>([&](CottonStick& s) {
    s.CottonShape = &cotton;
    s.AddCottonTarget = &tip;
    s.AddCottonImage = &strand;
  });
  stick.animCottonStick = &o.AddComponent<engine::Animator>(StickController());
  o.SetActive(false);
  return stick;
}

void BuildBar(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref,
              GameplayParts& parts) {
  struct Bar {
    const char* name;
    const char* icon;
    Vec2 anchor;
    float x;
    void (Gameplay::*handler)();
    Ref<SceneObject> Gameplay::*field;
  };
  const Bar bar[] = {
      {"ButtonHome",
       art::kHomeIcon,
       {0, 1},
       kBarMargin,
       &Gameplay::btnHomeClicked,
       &Gameplay::ButtonHome},
      {"ButtonBack",
       art::kBackIcon,
       {1, 1},
       -kBarMargin - kBarGap,
       &Gameplay::ButtonBackClicked,
       &Gameplay::ButtonBack},
      {"ButtonNext",
       art::kNextIcon,
       {1, 1},
       -kBarMargin,
       &Gameplay::ButtonNextClicked,
       &Gameplay::ButtonNext},
      {"ButtonReplay",
       art::kReplayIcon,
       {0, 1},
       kBarMargin + kBarGap,
       &Gameplay::ButtonReplayClicked,
       &Gameplay::ButtonReplay},
  };
  int i = 0;
  for (const Bar& b : bar) {
    auto handler = b.handler;
    engine::Button& button = ui::MakeButton(
        e, b.name, &canvas, layout::Pin(b.anchor, {kBarButton, kBarButton}, {b.x, -kBarMargin}),
        {.picture = art::kButtonBase, .onClick = [ref, handler] {
           if (auto* c = ref.Get()) (c->*handler)();
         }});
    ui::MakeImage(e, "Icon", &button.gameObject(), layout::Stretch(), b.icon);
    g.*(b.field) = &button.gameObject();
    parts.buttonBar[i++] = &button.gameObject();
  }
}

}  // namespace

// ---- Scene --------------------------------------------------------------------------------

GameplayParts BuildGameplayParts(Engine& e) {
  GameplayParts parts;
  engine::Camera& cam = ui::MakeMainCamera(e, look::kSky);
  Gameplay& g = cam.gameObject().AddComponent<Gameplay>();
  Ref<Gameplay> ref(g);
  parts.mainCamera = &cam.gameObject();
  parts.gameplay = &g;

  SceneObject& canvas = engine::CreateCanvas(e, "Canvas");
  parts.canvas = &canvas;
  engine::Image& background = ui::MakeImage(
      e, "Background", &canvas, layout::Pin({0.5f, 0.5f}, {1440, 1920}), look::kBackground);

  BuildShapeScreen(e, canvas, g, ref);
  BuildStickScreen(e, canvas, g, ref);
  BuildFlavorScreen(e, canvas, g, ref);
  BuildMachineScreen(e, canvas, g, ref);

  SceneObject& candy = Holder(e, "CandyArea", &canvas, {}, {1080, 1920});
  parts.candyArea = &candy;
  SceneObject& stickArea = Holder(e, "StickArea", &candy, {}, {1080, 1920});
  parts.decorationsHolder = &Holder(e, "DecorationsHolder", &candy, {}, {1080, 1920});
  CottonStick& stick = BuildStick(e, stickArea, parts);
  g.cottonStick = &stick;
  parts.stick = &stick;
  AddCaptureParts(e, *parts.mainCamera, *canvas.GetComponent<engine::Canvas>(),
                  *parts.decorationsHolder->GetComponent<engine::RectTransform>(), parts.cotton);
  SceneObject& outlines = Holder(e, "Outlines", &candy, {}, {1080, 1920});
  const char* outlineNames[5] = {"ShapeOutline1", "ShapeOutline2", "ShapeOutline3", "ShapeOutline4",
                                 "ToysOutline"};
  for (int i = 0; i < 5; ++i) {
    SceneObject& o = Holder(e, outlineNames[i], &outlines, {}, {1080, 1920});
    o.SetActive(false);
    g.shapeEdgeColliders[i] = &o;
    parts.outlines[i] = &o;
  }
  const DecoratingParts decorating =
      BuildDecoratingParts(e, {.canvas = &canvas, .decorationsHolder = parts.decorationsHolder,
                               .outlines = parts.outlines, .cotton = parts.cotton,
                               .background = &background});
  g.decorationsMenu = decorating.menu;
  g.decorationTransform = decorating.tool;

  engine::Image& vignette =
      ui::MakeImage(e, "Vignete", &canvas, layout::Stretch(), look::kVignette, look::kVignetteTint);
  g.Vignete = &vignette.gameObject().AddComponent<engine::Group>();
  vignette.gameObject().SetActive(false);
  SceneObject& selected =
      engine::CreateUIObject(e, "SelectedItemHolder", &canvas, layout::Stretch());
  g.SelectedItemHolder = &selected.AddComponent<engine::Group>();

  BuildBar(e, canvas, g, ref, parts);
  ui::MakeBlockAll(e, canvas);
  return parts;
}

void BuildGameplay(Engine& e) {
  BuildGameplayParts(e);
}

}  // namespace game::scenes
