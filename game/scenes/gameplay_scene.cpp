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
#include "game/decorating/decorations_menu.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/scenes/art.h"
#include "game/scenes/capture_parts.h"
#include "game/scenes/decorating_parts.h"
#include "game/scenes/workshop_art.h"
#include "game/scenes/workshop_look.h"
#include "game/ui/language.h"
#include "game/ui/widgets.h"
#include "game/ui/words.h"
#include "game/workshop/animation_events.h"
#include "game/workshop/cotton_pattern.h"
#include "game/workshop/cotton_stick.h"
#include "game/workshop/gameplay.h"
#include "game/workshop/screen_companions.h"
#include "game/workshop/switch_early_answer.h"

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

// Shapes: a 2 x 2 grid of round buttons on their board.
constexpr Vec2 kShapeBoard{800, 900};
constexpr float kShapeButton = 340;
constexpr float kShapeIconSize = 280;
constexpr Vec2 kShapeCells[4] = {{-190, 200}, {190, 200}, {-190, -200}, {190, -200}};

// Sticks: three rows of four cards on the rack, each card standing on its ledge. Four abreast
// leave 2 mm for a finger between two cards' areas on the narrowest phone (six did not); the
// sticks on the rack are drawn at 0.8 of their size in the hand so that three rows fit.
constexpr int kStickColumns = 4;
constexpr Vec2 kStickRackAt{0, -60};
constexpr Vec2 kStickRack{820, 1520};
constexpr float kStickColumnX[kStickColumns] = {-285, -95, 95, 285};
constexpr float kStickRowY[3] = {444, -26, -496};
constexpr Vec2 kStickSlot{120, 440};
constexpr float kStickOnRack = 0.8f;
// A card takes taps a little past its sides: 150 wide, 40 between two.
constexpr float kStickSlotGive = 15;
constexpr Vec2 kStickPicture{96, 520};

// Flavors: four shelves of three jars.
constexpr Vec2 kFlavorShelfAt{0, -20};
constexpr Vec2 kFlavorShelf{820, 1300};
constexpr float kJarColumnX[3] = {-250, 0, 250};
constexpr float kJarRowY[4] = {426, 136, -154, -444};
constexpr Vec2 kJar{240, 280};
// What a jar's touch area gives up on each side: 26 units between two areas 10 apart.
constexpr float kJarGive = 8;
constexpr Vec2 kJarTextAt{0, 140 - art::kJarTextCentre.y};  // on the label

// The machine stands at the foot of the screen; its bowl is where the stick's tip is held
// (the bounds in CottonStick). The narrowest phone shows only 411 either side of the middle:
// the whole machine is drawn a little smaller, so that the jar's tray and the switch stay on
// it and the stand's foot clears the bottom edge, also while it bounces as it starts (by 5 %).
constexpr float kMachineScale = 0.94f;
constexpr Vec2 kMachineBodyAt{0, -510};
constexpr Vec2 kMachineBody{1000, 900};
constexpr Vec2 kBowlAt{-70, -540};
constexpr float kBowl = 600;  // the bowl's pictures as drawn; larger, the rim leaves 9:21
constexpr Vec2 kSugarJarAt{290, -155};
constexpr float kSugarJarScale = 0.75f;
constexpr Vec2 kPourAt{-110, 120};  // the jar's mouth, in its frame
constexpr float kPourTurn = 70;     // with the jar tipped by 40, down towards the bowl
constexpr float kSugarGrain = 0.3f, kMagicGrain = 0.34f;  // world units
constexpr Vec2 kSwitchAt{290, -800};
constexpr float kSwitchSize = 180;
constexpr Vec2 kHandPivot{0.318f, 0.954f};  // the fingertip
// The switch sits low: its hand reaches down to it from above, so that none of it falls below
// the screen or past its right edge.
constexpr Vec2 kHandDownPivot{0.682f, 0.046f};  // the fingertip of the hand reaching down
constexpr Vec2 kSwitchHintRest{20, 40}, kSwitchHintPress{5, 10};  // fingertip from the switch

// The stick, drawn upright with its anchor at its middle and its top end 246 above; it comes
// in upside down, tip first over the bowl, and turns upright when it is full.
constexpr Vec2 kStickStart{-70, 160};
constexpr float kStickTip = 246;
constexpr Vec2 kStickGrab{170, 540};
constexpr Vec2 kCottonBody{560, 560};
constexpr Vec2 kCottonPivot{0.5f, 130.0f / 560};  // the stick's top end, 150 below the middle

// Bar buttons in the top corners.
constexpr float kBarButton = 170, kBarMargin = 40, kBarGap = 190;
// What each button of the bar gives up of its hit area on either side: 26 units between two.
constexpr float kBarInnerGive = (26 - (kBarGap - kBarButton)) / 2;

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
          .sprite = engine::LoadPicture(art::kSparkle)};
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
          .sprite = engine::LoadPicture(art::kSparkle)};
}

// ---- Shapes -------------------------------------------------------------------------------

// The board is the screen; the buttons stand beside its root as its companions, with the
// sparkles as their first sibling, so that the sparkles outlive the screen and trail the stick
// and flavor flights as well (the scene puts them over the other screens, under the vignette).
SceneObject& BuildShapeScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "ShapeScreen", &canvas);
  SceneObject& shelf = Holder(e, "ShapeShelf", &root, {}, {1080, 1920});
  Picture(e, "Board", &shelf, {}, kShapeBoard, art::kShapeShelf);
  SceneObject& buttons = Holder(e, "ShapeButtons", &canvas, {}, kShapeBoard);
  SceneObject& sparkles = Holder(e, "ParticlesSelectShape", &buttons);
  g.ParticlesSelectShape = &sparkles.AddComponent<engine::ParticleSystem>(TrailSparkles());
  sparkles.SetActive(false);
  auto& companions = root.AddComponent<ScreenCompanions>();
  for (int n = 1; n <= 4; ++n) {
    engine::Button& b =
        ui::MakeButton(e, "Shape" + std::to_string(n), &buttons,
                       layout::Pin({0.5f, 0.5f}, {kShapeButton, kShapeButton}, kShapeCells[n - 1]),
                       {.picture = art::kShapeButton,
                        .onClick =
                            [ref, n] {
                              if (auto* c = ref.Get()) c->ButtonChooseShapeClicked(n);
                            },
                        .pressAnimation = false});
    b.pressedScale = 0.94f;
    SceneObject& holder =
        engine::CreateUIObject(e, "ShapeHolder1", &b.gameObject(), layout::Stretch());
    Picture(e, "ShapeIcon", &holder, {}, {kShapeIconSize, kShapeIconSize}, look::ShapeIcon(n));
    b.gameObject().AddComponent<engine::Group>();
    companions.companions.push_back(&b.gameObject());
  }
  // Quick, so the board is whole by the time the curtain has gone; held on its first frame
  // while the curtain opens, which already shows every button.
  auto arrival = engine::AnimationClip::Make("ChooseShapeScreenArrival");
  arrival->Scale(
      "Board",
      {{0, {0.92f, 0.92f}}, {0.2f, {1.03f, 1.03f}, Ease::Out}, {0.35f, {1, 1}, Ease::Smooth}});
  companions.screenLook = &shelf.AddComponent<engine::Group>();
  g.AnimMiniGames[0] =
      &shelf.AddComponent<engine::Animator>(OneState("ChooseShapeScreenArrival", arrival));
  // The buttons pop in as the board's arrival is let go, 0.8 s into the scene.
  constexpr float kLetGo = 0.8f;
  auto pop = engine::AnimationClip::Make("ShapeButtonsArrival");
  for (int n = 1; n <= 4; ++n) {
    const float t0 = kLetGo + 0.04f * (n - 1);
    pop->Scale("Shape" + std::to_string(n), {{0, {0.6f, 0.6f}},
                                             {t0, {0.6f, 0.6f}},
                                             {t0 + 0.22f, {1.12f, 1.12f}, Ease::Out},
                                             {t0 + 0.36f, {1, 1}, Ease::Smooth}});
  }
  buttons.AddComponent<engine::Animator>(OneState("ShapeButtonsArrival", pop));
  return buttons;
}

// ---- Sticks -------------------------------------------------------------------------------

void ShelfArrival(engine::AnimationClip& clip) {
  clip.Opacity("", {{0, 0}, {0.4f, 1, Ease::Out}})
      .Position("", {{0, {0, -260}}, {0.55f, {0, 14}, Ease::Out}, {0.75f, {0, 0}, Ease::Smooth}});
}

void BuildStickScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "StickScreen", &canvas);
  SceneObject& shelf = Holder(e, "StickShelf", &root, {}, {1080, 1920});
  shelf.AddComponent<engine::Group>().SetAlpha(0);
  Picture(e, "Shelf", &shelf, kStickRackAt, kStickRack, art::kStickShelf);
  for (int n = 1; n <= 12; ++n) {
    const Vec2 at{kStickColumnX[(n - 1) % kStickColumns], kStickRowY[(n - 1) / kStickColumns]};
    engine::Button& b = ui::MakeButton(e, "Stick" + std::to_string(n), &shelf,
                                       layout::Pin({0.5f, 0.5f}, kStickSlot, at),
                                       {.picture = art::kStickSlot,
                                        .onClick =
                                            [ref, n] {
                                              if (auto* c = ref.Get())
                                                c->ButtonChooseStickClicked(n);
                                            },
                                        .pressAnimation = false});
    b.pressedScale = 0.95f;
    b.gameObject().GetComponent<engine::Image>()->hitMargins = {.left = kStickSlotGive,
                                                                .right = kStickSlotGive};
    SceneObject& part = Holder(e, "Part", &b.gameObject(), {}, kStickSlot);
    part.AddComponent<engine::Animator>(ChosenController("tStickSelected", true));
    const Vec2 picture = kStickPicture * kStickOnRack;
    const float tip = kStickTip * kStickOnRack;
    Picture(e, "Shadow", &part, {8, -10}, picture, look::Stick(n), Color::Hex(0x6b2f63, 0.16f));
    Picture(e, "Glow", &part, {0, tip}, {150, 150}, art::kSparkle).SetEnabled(false);
    Holder(e, "Top", &part, {0, tip});
    Holder(e, "Bottom", &part, {0, -picture.y / 2});
    g.stickItems[n - 1] = {.part = &part,
                           .picture = &Picture(e, "Stick", &part, {}, picture, look::Stick(n))};
  }
  auto arrival = engine::AnimationClip::Make("StickScreenArrival");
  ShelfArrival(*arrival);
  auto* anim = &shelf.AddComponent<engine::Animator>(OneState("StickScreenArrival", arrival));
  anim->SetEnabled(false);
  g.AnimMiniGames[1] = anim;
}

// ---- Flavors ------------------------------------------------------------------------------

// As the family has it: in their language, with or without the flavours' patterns.
look::Flavor FlavorLook(Engine& e, int n) {
  return look::FlavorOf(n, LanguageIndex(CurrentLanguage(e)), FlavorPatternsOn(e));
}

// A jar's pictures in their one frame: glass, the sugar inside, the shine, the label and the
// flavor's name on it.
void JarPictures(Engine& e, SceneObject& jar, const look::Flavor& f, const char* creamName,
                 const char* labelName, const char* textName, engine::Image** cream,
                 engine::Image** label, engine::Image** text) {
  Picture(e, "Back", &jar, {}, kJar, f.jar);
  engine::Image& c = Picture(e, creamName, &jar, {}, kJar, f.cream);
  Picture(e, "Gloss", &jar, {}, kJar, art::kJarGloss);
  engine::Image& l = Picture(e, labelName, &jar, {}, kJar, f.label);
  engine::Image& t = Picture(e, textName, &jar, kJarTextAt, f.textSize, f.text);
  if (cream) *cream = &c;
  if (label) *label = &l;
  if (text) *text = &t;
}

void BuildFlavorScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "FlavorScreen", &canvas, {}, {1080, 1920});
  SceneObject& shelf = Holder(e, "FlavorShelf", &root, {}, {1080, 1920});
  shelf.AddComponent<engine::Group>().SetAlpha(0);
  Picture(e, "Shelf", &shelf, kFlavorShelfAt, kFlavorShelf, art::kFlavorShelf);
  for (int n = 1; n <= 12; ++n) {
    const look::Flavor f = FlavorLook(e, n);
    const Vec2 at{kJarColumnX[(n - 1) % 3], kJarRowY[(n - 1) / 3]};
    // The item is the jar's touch area; the jar itself is what flies.
    engine::Image& area = ui::MakeImage(e, "Flavor" + std::to_string(n), &shelf,
                                        layout::Pin({0.5f, 0.5f}, kJar, at), "", Color::Clear());
    area.raycastTarget = true;
    auto& b = area.gameObject().AddComponent<engine::Button>();
    b.AddListener([ref, n] {
      if (auto* c = ref.Get()) c->ButtonChooseFlavorClicked(n);
    });
    SceneObject& jar = Holder(e, "Jar", &area.gameObject(), {}, kJar);
    b.targetGraphic = nullptr;
    jar.AddComponent<engine::Animator>(ChosenController("tFlavorSelected", false));
    Gameplay::FlavorItem& item = g.flavorItems[n - 1];
    item.jar = &jar;
    engine::Image *cream = nullptr, *label = nullptr, *text = nullptr;
    JarPictures(e, jar, f, "FlavorCream", "Label", "Text", &cream, &label, &text);
    // The jars stand 10 units apart: the area alone takes taps, a little inside the jar, so
    // that 2 mm lie between two jars' areas.
    for (size_t i = 0; i < jar.childCount(); ++i)
      if (auto* picture = jar.child(i)->GetComponent<engine::Image>())
        picture->raycastTarget = false;
    area.hitMargins = {-kJarGive, -kJarGive, -kJarGive, -kJarGive};
    item.cream = cream;
    item.label = label;
    item.text = text;
    SceneObject& sugar = Holder(e, "Particle System", &jar, {0, 100});
    item.sugar = &sugar.AddComponent<engine::ParticleSystem>(SugarGlints(f.particles, 2.5f));
    SceneObject& glitter = Holder(e, "Glitter", &sugar);
    item.glitter = &glitter.AddComponent<engine::ParticleSystem>(SugarGlints(Color::White(), 1.2f));
  }
  auto arrival = engine::AnimationClip::Make("FlavorScreenArrival");
  ShelfArrival(*arrival);
  auto* anim = &shelf.AddComponent<engine::Animator>(OneState("FlavorScreenArrival", arrival));
  anim->SetEnabled(false);
  g.AnimMiniGames[2] = anim;

  // The screen leaves as the machine comes in, gone within a quarter second: the child is to
  // see the window and the rising machine, never a ghost of the jars over them.
  auto stay = engine::AnimationClip::Make("Shown");
  auto hide = engine::AnimationClip::Make("HideGame");
  hide->Position("", {{0, {0, 0}}, {0.25f, {0, -500}, Ease::In}}).Opacity("", {{0, 1}, {0.25f, 0}});
  auto c = engine::AnimatorController::Make();
  c->AddTrigger("tHideGame")
      .AddState({.name = "Shown", .clip = stay})
      .AddState({.name = "HideGame", .clip = hide})
      .AddTransition({.from = "Shown", .to = "HideGame", .when = {{"tHideGame"}}});
  root.AddComponent<engine::Group>();
  root.AddComponent<engine::Animator>(engine::ControllerRef(c));
  // The jar's flight is the sparkles' last: they end with this screen.
  if (engine::ParticleSystem* sparkles = g.ParticlesSelectShape.Get())
    root.AddComponent<ScreenCompanions>().endWith.push_back(&sparkles->gameObject());
}

// ---- Machine ------------------------------------------------------------------------------

constexpr Color kLampOff = Color::Hex(0xb9a9c9);
constexpr Color kLampOn = Color::Hex(0x7dffa0);

engine::ControllerRef MachineController() {
  auto arrival = engine::AnimationClip::Make("GameplayArrivalAnimation");
  arrival->Position("", {{0, {0, -1300}}, {1.2f, {0, 24}, Ease::Out}, {1.5f, {0, 0}, Ease::Smooth}})
      .Rotation("SugarJar",
                {{0, 0}, {2.6f, 0}, {3.2f, 40, Ease::Smooth}, {5.6f, 40}, {6.0f, 0, Ease::Smooth}})
      .Event(3.2f, "StartParticles")
      .Scale("Bowl", {{0, {1, 1}},
                      {3.4f, {1, 1}},
                      {4.0f, {1.04f, 1.04f}, Ease::Smooth},
                      {4.6f, {1, 1}, Ease::Smooth}})
      .Event(6.0f, "InsertFlavorAnimationFinished");
  auto hint = engine::AnimationClip::Make("MachineTutorial", 1.2f);
  hint->Active("SwitchHint", {{0, true}})
      .Position("SwitchHint", {{0, kSwitchAt + kSwitchHintRest},
                               {0.5f, kSwitchAt + kSwitchHintPress, Ease::Smooth},
                               {1.2f, kSwitchAt + kSwitchHintRest, Ease::Smooth}})
      .Scale("ButtonMachineOn",
             {{0, {1, 1}}, {0.5f, {1.12f, 1.12f}, Ease::Smooth}, {1.2f, {1, 1}, Ease::Smooth}});
  auto start = engine::AnimationClip::Make("ScaleUp");
  start->Active("SwitchHint", {{0, false}})
      .Active("ButtonMachineOn/Lit", {{0, true}})
      .Scale("ButtonMachineOn", {{0, {1, 1}}})
      .Scale("", {{0, {1, 1}}, {0.25f, {1.05f, 1.05f}, Ease::Out}, {0.6f, {1, 1}, Ease::Smooth}})
      .Rotation("Bowl/Spinner", {{0, 0}, {1.0f, -360, Ease::In}})
      .Active("Bowl/Spinner/Cotton7", {{0, false}, {0.4f, true}})
      .Event(1.0f, "MachineStartingAnimationFinished");
  // The bowl turns fast and fills stage by stage while the child gathers.
  constexpr float kFill = 9;
  auto filling = engine::AnimationClip::Make("Running");
  filling->Rotation("Bowl/Spinner", {{0, 0}, {kFill, -360 * kFill * 1.6f}});
  for (int i = 0; i < 7; ++i)
    filling->Active("Bowl/Spinner/Cotton" + std::to_string(i), {{0, false}, {kFill * i / 7, true}});
  filling->Active("Bowl/Spinner/CottonPattern", {{0, false}, {kFill * 3 / 7, true}});
  auto spinning = engine::AnimationClip::Make("Spinning", 0.625f);
  spinning->Rotation("Bowl/Spinner", {{0, 0}, {0.625f, -360}});
  auto done = engine::AnimationClip::Make("AddCottonFinished");
  done->Rotation("Bowl/Spinner", {{0, 0}, {1.6f, -300, Ease::Out}})
      .Active("ButtonMachineOn/Lit", {{0, true}, {1.6f, false}})
      .Position("", {{0, {0, 0}}, {3.6f, {0, 0}}, {4.8f, {0, -1300}, Ease::In}});
  auto c = engine::AnimatorController::Make();
  c->AddState({.name = "GameplayArrivalAnimation", .clip = arrival})
      .AddState({.name = "MachineTutorial", .clip = hint, .loop = true})
      .AddState({.name = "ScaleUp", .clip = start})
      .AddState({.name = "Running", .clip = filling})
      .AddState({.name = "Spinning", .clip = spinning, .loop = true})
      .AddState({.name = "AddCottonFinished", .clip = done})
      .AddTransition({.from = "ScaleUp", .to = "Running", .exitTime = 1.0f})
      .AddTransition({.from = "Running", .to = "Spinning", .exitTime = 1.0f});
  return c;
}

// A generous stream from the jar's mouth that lands in the bowl and fades there: aimed down
// the tipped jar's spout, fast enough to reach the bowl's middle in its lifetime.
engine::ParticleDef PourDef(const char* sprite, float size) {
  return {.duration = 2.4f,
          .loop = false,
          .playOnAwake = false,
          .lifetime = {0.95f, 1.05f},
          .startSpeed = {1.1f, 1.5f},
          .startSize = {size * 0.75f, size},
          .startRotation = {0, 90},
          .spin = {-180, 180},
          .gravity = {0, -3.5f},
          .rateOverTime = 110,
          .shape = {.type = engine::EmitterShape::Cone, .radius = 0.1f, .angle = 12},
          .space = engine::SimulationSpace::World,
          .colorOverLife = {{0, Color::White()},
                            {0.85f, Color::White()},
                            {1, Color::White().WithAlpha(0)}},
          .sprite = engine::LoadPicture(sprite)};
}

void BuildMachineScreen(Engine& e, SceneObject& canvas, Gameplay& g, Ref<Gameplay> ref) {
  SceneObject& root = Holder(e, "MachineScreen", &canvas, {}, {1080, 1920});
  SceneObject& holder = Holder(e, "MachineHolder", &root, {}, {1080, 1920});
  holder.SetLocalScale(kMachineScale);
  SceneObject& machine = Holder(e, "Machine", &holder, {}, {1080, 1920});

  Picture(e, "Body", &machine, kMachineBodyAt, kMachineBody, art::kMachineBody);
  SceneObject& bowl = Holder(e, "Bowl", &machine, kBowlAt, {kBowl, kBowl});
  SceneObject& spinner = Holder(e, "Spinner", &bowl, {}, {kBowl, kBowl});
  Picture(e, "Disc", &spinner, {}, {kBowl, kBowl}, art::kBowl);
  engine::Image& heap = Picture(e, "CottonSugar", &spinner, {}, {300, 300}, art::kMachineCreamWhite,
                                art::kFlavorColors[0].particle);
  g.CottonSpriteSugar = &heap;
  engine::Image& magicHeap =
      Picture(e, "MagicSugar", &heap.gameObject(), {}, {300, 300}, art::kMachineCreamMagic);
  magicHeap.SetEnabled(false);
  g.MagicSugar = &magicHeap;
  Picture(e, "Fluff", &heap.gameObject(), {}, {300, 300}, art::kMachineCreamLight);
  for (int i = 0; i < 8; ++i) {
    engine::Image& img = Picture(e, "Cotton" + std::to_string(i), &spinner, {}, {kBowl, kBowl},
                                 i < 7 ? look::WhiteCotton(i) : art::kCottonMist);
    img.gameObject().SetActive(false);
    g.CottonImages.push_back(&img);
  }
  // The flavour's pattern on the spun cotton: it comes with the fourth stage (the clip
  // "Running"), and shows only once the machine is dressed with a pattern.
  engine::Image& pattern = Picture(e, "CottonPattern", &spinner, {}, {kBowl, kBowl}, nullptr);
  pattern.SetEnabled(false);
  pattern.gameObject().SetActive(false);
  g.CottonPatternImage = &pattern;
  Picture(e, "Rim", &bowl, {}, {kBowl, kBowl}, art::kBowlRim);

  // The jar after the bowl, so its pour falls in front of the bowl and the stand; no effect
  // comes before it, as the arrival's "StartParticles" pours the first one it finds.
  SceneObject& jar = Holder(e, "SugarJar", &machine, kSugarJarAt, kJar);
  jar.SetLocalScale(kSugarJarScale);
  const look::Flavor first = FlavorLook(e, 1);
  engine::Image *cream = nullptr, *label = nullptr, *text = nullptr;
  JarPictures(e, jar, first, "FlavorCream", "JarLabel", "JarText", &cream, &label, &text);
  g.FlavorCream = cream;
  g.JarLabel = label;
  g.JarText = text;
  SceneObject& pour = Holder(e, "PSFlavor", &jar, kPourAt);
  pour.SetLocalRotation(kPourTurn);  // out of the tipped jar's mouth, towards the bowl
  g.PSFlavor = &pour.AddComponent<engine::ParticleSystem>(PourDef(art::kSugar, kSugarGrain));

  // The rainbow pour waits in a frame that lies exactly over the jar's, so that moving it into
  // the jar, keeping its world place, puts it at the jar's mouth.
  SceneObject& waiting = Holder(e, "MagicPour", &machine, kSugarJarAt, kJar);
  waiting.SetLocalScale(kSugarJarScale);
  SceneObject& magic = Holder(e, "PSFlavorMagic", &waiting, kPourAt);
  magic.SetLocalRotation(kPourTurn);
  engine::ParticleDef rainbow = PourDef(art::kSugarMagic, kMagicGrain);
  rainbow.colorOverLife = {{0, Color::Hex(0xff7ab8)},
                           {0.3f, Color::Hex(0xffe36e)},
                           {0.6f, Color::Hex(0x7fd8ff)},
                           {0.85f, Color::Hex(0xc49bff)},
                           {1, Color::Hex(0xc49bff, 0)}};
  g.PSFlavorMagic = &magic.AddComponent<engine::ParticleSystem>(rainbow);

  SceneObject& out = Holder(e, "psHolder", &machine, {0, -2000});
  out.SetActive(false);
  g.psHolder = &out;

  engine::Button& sw =
      ui::MakeButton(e, "ButtonMachineOn", &machine,
                     layout::Pin({0.5f, 0.5f}, {kSwitchSize, kSwitchSize}, kSwitchAt),
                     {.picture = art::kMachineSwitch,
                      .onClick =
                          [ref] {
                            if (auto* c = ref.Get()) c->ButtonMachineOnClicked();
                          },
                      .pressAnimation = false});
  sw.GetComponent<engine::Image>()->raycastTarget = false;  // the round collider takes taps
  Picture(e, "Lit", &sw.gameObject(), {}, {kSwitchSize, kSwitchSize}, art::kMachineSwitchOn)
      .gameObject()
      .SetActive(false);
  // The round collider takes presses from the start, so that early ones find the switch and
  // get their small answer; the button itself waits until the machine is ready.
  auto& circle = sw.gameObject().AddComponent<engine::CircleCollider>();
  circle.SetRadius(kSwitchSize / 2);
  sw.SetEnabled(false);
  sw.gameObject().AddComponentWith<SwitchEarlyAnswer>(
      [&](SwitchEarlyAnswer& a) { a.button = &sw; });
  g.ButtonMachineOn = &sw;
  ui::MakeImage(e, "SwitchHint", &machine,
                {.pivot = kHandDownPivot,
                 .anchoredPosition = kSwitchAt + kSwitchHintRest,
                 .sizeDelta = {220, 260}},
                art::kHintHandDown)
      .gameObject()
      .SetActive(false);

  SceneObject& burst = Holder(e, "psAddCottonFinished", &machine, {0, 60});
  engine::ParticleDef hearts{.duration = 1,
                             .loop = false,
                             .lifetime = {1.0f, 1.8f},
                             .startSpeed = {1.2f, 3.0f},
                             .startSize = {0.25f, 0.5f},
                             .startRotation = {-20, 20},
                             .spin = {-60, 60},
                             .gravity = {0, -1.2f},
                             .rateOverTime = 0,
                             .bursts = {{.time = 0, .count = 24}},
                             .shape = {.type = engine::EmitterShape::Circle, .radius = 0.6f},
                             .space = engine::SimulationSpace::World,
                             .sizeOverLife = {{0, 0.3f}, {0.2f, 1}, {1, 0.6f}},
                             .colorOverLife = {{0, Color::White()},
                                               {0.7f, Color::White()},
                                               {1, Color::White().WithAlpha(0)}},
                             .sprite = engine::LoadPicture(art::kHeartFx)};
  g.psAddCottonFinished = &burst.AddComponent<engine::ParticleSystem>(hearts);
  SceneObject& stars = Holder(e, "Stars", &burst);
  hearts.sprite = engine::LoadPicture(art::kStarFx);
  hearts.bursts = {{.time = 0.1f, .count = 20}};
  stars.AddComponent<engine::ParticleSystem>(hearts);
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
  if (FlavorPatternsOn(e))
    for (int n = 1; n <= 12; ++n) {
      if (n == 4) continue;  // the magic cotton's rainbow tells it apart
      g.CottonPatternSprites[n - 1] = engine::LoadPicture(look::CottonPattern(n));
      for (int s = 0; s < 4; ++s)
        g.ShapePatternSprites[s][n - 1] = engine::LoadPicture(look::ShapePattern(s + 1, n));
    }
}

// ---- Stick --------------------------------------------------------------------------------

engine::ControllerRef StickController() {
  auto idle = engine::AnimationClip::Make("Default");
  idle->Active("Hint", {{0, false}});
  // The hand holds the stick and sweeps it down into the bowl and round, twice.
  auto hint = engine::AnimationClip::Make("tutorial");
  hint->Active("Hint", {{0, true}})
      .Position("Hint", {{0, {30, -150}},
                         {0.6f, {-40, -120}, Ease::Smooth},
                         {1.2f, {30, -90}, Ease::Smooth},
                         {1.8f, {100, -120}, Ease::Smooth},
                         {2.4f, {30, -150}, Ease::Smooth}})
      .Event(2.4f, "TutorialCottonStickAnimationFinished");
  auto gather = engine::AnimationClip::Make("Gathering", 0.4f);
  gather->Rotation("AddCottonImage", {{0, 0}, {0.4f, 360}})
      .Active("AddCottonImage", {{0, true}})
      .Active("Hint", {{0, false}});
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
  auto& grabArea = grab.AddComponent<engine::BoxCollider>();
  grabArea.SetSize(kStickGrab);
  SceneObject& tip = Holder(e, "AddCottonTarget", &o, {0, kStickTip});
  parts.stickFront = &Picture(e, "StickFront", &o, {}, kStickPicture, look::Stick(1));
  engine::Image& cotton = ui::MakeImage(
      e, "Cotton", &o,
      {.pivot = kCottonPivot, .anchoredPosition = {0, kStickTip}, .sizeDelta = kCottonBody},
      look::ShapeBody(1));
  cotton.SetEnabled(false);
  cotton.gameObject().SetLocalScale(0.3f);
  parts.cotton = &cotton;
  engine::Image& pattern =
      ui::MakeImage(e, "Pattern", &cotton.gameObject(), layout::Pin({0.5f, 0.5f}, kCottonBody), "");
  pattern.SetEnabled(false);
  parts.cottonPattern = &pattern;
  pattern.gameObject().AddComponentWith<CottonPattern>([&](CottonPattern& p) {
    p.body = &cotton;
    p.pattern = &pattern;
  });
  engine::Image& strand =
      Picture(e, "AddCottonImage", &o, {0, kStickTip}, {200, 140}, art::kCottonStrand);
  Picture(e, "Fluff", &strand.gameObject(), {}, {200, 140}, art::kCottonStrandLight);
  strand.gameObject().SetActive(false);
  ui::MakeImage(e, "Hint", &o,
                {.pivot = kHandPivot, .anchoredPosition = {30, -150}, .sizeDelta = {220, 260}},
                art::kHintHand)
      .gameObject()
      .SetActive(false);

  auto& stick = o.AddComponentWith<CottonStick>([&](CottonStick& s) {
    s.CottonShape = &cotton;
    s.AddCottonTarget = &tip;
    s.AddCottonImage = &strand;
    s.stickBack = parts.stickBack;
    s.stickFront = parts.stickFront;
    s.grabArea = &grabArea;
    s.decorationsHolder = parts.decorationsHolder;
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
    // Two buttons side by side stand 20 units apart (and on a narrow screen the middle pair
    // little more); each gives up a little of its sides so that 2 mm stay between them.
    auto& hit = button.gameObject().GetComponent<engine::Image>()->hitMargins;
    hit.left = hit.right = -kBarInnerGive;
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
      e, "Background", &canvas, layout::Pin({0.5f, 0.5f}, {1440, 1920}), art::kWorkshopBackground);

  SceneObject& shapeButtons = BuildShapeScreen(e, canvas, g, ref);
  BuildStickScreen(e, canvas, g, ref);
  BuildFlavorScreen(e, canvas, g, ref);
  BuildMachineScreen(e, canvas, g, ref);

  SceneObject& candy = Holder(e, "CandyArea", &canvas, {}, {1080, 1920});
  parts.candyArea = &candy;
  SceneObject& stickArea = Holder(e, "StickArea", &candy, {}, {1080, 1920});
  parts.decorationsHolder = &Holder(e, "DecorationsHolder", &candy, {}, {1080, 1920});
  CottonStick& stick = BuildStick(e, stickArea, parts);
  g.cottonStick = &stick;
  g.CottonShapePatternImage = parts.cottonPattern;
  parts.stick = &stick;
  g.capture = &AddCaptureParts(e, *parts.mainCamera, *canvas.GetComponent<engine::Canvas>(),
                               *parts.decorationsHolder->GetComponent<engine::RectTransform>(),
                               parts.cotton);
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
      BuildDecoratingParts(e, {.canvas = &canvas,
                               .decorationsHolder = parts.decorationsHolder,
                               .outlines = parts.outlines,
                               .cotton = parts.cotton,
                               .background = &background});
  g.decorationsMenu = decorating.menu;
  g.decorationTransform = decorating.tool;
  // Hidden, the transform tool's handles would still take presses where they wait, in the
  // middle of the screen over the hanging stick: it is off until the decorations come.
  if (decorating.tool) decorating.tool->gameObject().SetActive(false);

  shapeButtons.SetAsLastSibling();
  engine::Image& vignette =
      ui::MakeImage(e, "Vignete", &canvas, layout::Pin({0.5f, 0.5f}, {1440, 1920}), art::kVignette);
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
