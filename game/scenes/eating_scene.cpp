/*
 * Builds the eating scene around one GamepalyEatCotton component on the camera's object:
 * BuildEating creates the candy's pictures, wrapping, crumbs, buttons, hint and end menu, and
 * stores pointers to them in that component's fields. Later children of the canvas are drawn above
 * earlier ones, so the order of the calls is also the order of the layers. The stick, bag, bow and
 * wrapping share one close-up factor, which keeps them in line with the full-screen captures.
 * Button callbacks hold a Ref to the component and do nothing once it is gone.
 */
#include "game/scenes/eating_scene.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/platform/screen.h"
#include "engine/render/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group.h"
#include "engine/ui/raw_image.h"
#include "game/eating/eat_cotton.h"
#include "game/scenes/art.h"
#include "game/scenes/capture_parts.h"
#include "game/scenes/eating_art.h"
#include "game/scenes/popup_parts.h"
#include "game/scenes/shelf_parts.h"
#include "game/scenes/workshop_art.h"
#include "game/ui/menu_manager.h"
#include "game/ui/widgets.h"
#include "game/ui/words.h"

namespace game::scenes {
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::SceneObject;
using engine::Vec2;
namespace layout = engine::layout;

namespace {
constexpr Color kPink = Color::Hex(0xffd6e8);
constexpr Color kPlum = Color::Hex(0x6b2f63);

// Where the handed-over pictures stand (canvas units from the middle of the screen): the
// candy's stick rises out of its bag, the bow ties the bag at the stick. The cotton and the
// toys are full-screen captures and land where the child left them, as close up as the capture
// took them (CandyCloseUp); these places grow alike.
struct Placement {
  Vec2 size, offset;
  // The offset scales with the size, so pieces grow about the middle of the screen and stay
  // joined. At 1.2 the bow becomes 384 by 264 at -396, and the stick's centre moves to -396 with
  // it.
  Placement operator*(float s) const { return {size * s, offset * s}; }
};
// The stick spans -780 to 120 and the bag's top edge is at -290, so 410 units of stick show above
// the bag. The bow's centre lies 40 below that edge; move one of the three and the others must
// follow.
constexpr Placement kStick{{80, 900}, {0, -330}};
constexpr Placement kBag{{600, 620}, {0, -600}};
constexpr Placement kBow{{320, 220}, {0, -330}};
constexpr Placement kWrapping{{800, 1100}, {0, 160}};

engine::RawImage& FullScreenRaw(Engine& e, const char* name, SceneObject& canvas) {
  SceneObject& o = engine::CreateUIObject(e, name, &canvas, layout::Stretch());
  auto& raw = o.AddComponent<engine::RawImage>();
  // These pictures cover the whole screen, so as targets they would catch presses meant for
  // whatever lies beneath them.
  raw.raycastTarget = false;
  return raw;
}

// The wrapping lifts off, swells a little and fades in under a second.
engine::Animator& MakeWrapping(Engine& e, SceneObject& canvas, const Placement& at) {
  engine::Image& img = ui::MakeImage(e, "CottonWrapping", &canvas,
                                     layout::Pin({0.5f, 0.5f}, at.size, at.offset), art::kWrapping);
  SceneObject& o = img.gameObject();
  o.AddComponent<engine::Group>();
  auto unwrap = engine::AnimationClip::Make("unwrap", 1.0f);
  // Position keys are absolute, so each starts from the offset already scaled for the close-up,
  // while the dip of 30 and the climb of 900 stay fixed. With an offset of 160 the wrapping goes
  // to 130 at 0.15 s and to 1060 at 0.9 s. It stays opaque until 0.4 s.
  unwrap
      ->Position("", {{0, at.offset},
                      {0.15f, at.offset + Vec2{0, -30}, Ease::Out},
                      {0.9f, at.offset + Vec2{0, 900}, Ease::In}})
      .Scale("", {{0, {1, 1}}, {0.15f, {1.04f, 0.96f}, Ease::Out}, {0.9f, {1.2f, 1.3f}}})
      .Rotation("", {{0, 0}, {0.9f, 12, Ease::In}})
      .Opacity("", {{0, 1}, {0.4f, 1}, {0.9f, 0, Ease::Smooth}});
  auto c = engine::AnimatorController::Make();
  c->AddState({.name = "wrapped"}).AddState({.name = "unwrap", .clip = unwrap});
  auto& anim = o.AddComponent<engine::Animator>(engine::ControllerRef(c));
  // Starts disabled, so building the scene does not set the wrapping moving.
  anim.SetEnabled(false);
  return anim;
}

engine::ParticleSystem& MakeCrumbs(Engine& e, SceneObject& canvas) {
  SceneObject& o = engine::CreateUIObject(e, "Crumbs", &canvas, layout::Pin({0.5f, 0.5f}, {0, 0}));
  // The particle system works in world units, so every length, speed and the gravity below is
  // multiplied by this. A crumb thrown straight up at 650 canvas units a second climbs about 81
  // before 2600 of gravity turns it, after 0.25 s.
  constexpr float u = 10.0f / 1920;  // world units per canvas unit
  // With looping, play on awake and emission all off, no crumbs appear by themselves; they have to
  // be asked for through the returned system. World space lets crumbs already in flight keep their
  // path when the emitter moves to another bite.
  return o.AddComponent<engine::ParticleSystem>(
      engine::ParticleDef{.loop = false,
                          .playOnAwake = false,
                          .lifetime = {0.5f, 0.9f},
                          .startSpeed = {250 * u, 650 * u},
                          .startSize = {26 * u, 52 * u},
                          .startRotation = {0, 360},
                          .spin = {-220, 220},
                          .gravity = {0, -2600 * u},
                          .emission = false,
                          .shape = {.type = engine::EmitterShape::Circle, .radius = 30 * u},
                          .space = engine::SimulationSpace::World,
                          .sizeOverLife = {{0, 1}, {0.7f, 1}, {1, 0.3f}},
                          .colorOverLife = {{0, Color::White()},
                                            {0.7f, Color::White()},
                                            {1, Color::White().WithAlpha(0)}},
                          .sprite = engine::LoadPicture(art::kCrumb)});
}

SceneObject& MakeEndMenu(Engine& e, MenuManager& menus, GamepalyEatCotton& eat) {
  SceneObject& body = MakePopUpPanel(e, menus, "EndMenu");
  ui::MakeText(e, "TextHeader", &body, layout::Pin({0.5f, 1}, {700, 150}, {0, -20}),
               std::string(WordsNow(e).yummy), 96, Color::White(), kPlum);
  ui::MakeSparkles(e, "Sparkles", &body, {0, 40}, {700, 300}, 3);
  engine::Ref<GamepalyEatCotton> ref(eat);
  struct Choice {
    const char* name;
    const char* icon;
    float x;
    void (GamepalyEatCotton::*handler)();
  };
  const Choice choices[] = {
      {"ButtonReplay", art::kReplayIcon, -170, &GamepalyEatCotton::ButtonReplayClicked},
      {"ButtonHome", art::kHomeIcon, 170, &GamepalyEatCotton::ButtonHomeClicked},
  };
  for (const Choice& c : choices) {
    // Copied out of the loop's entry because the callback outlives the local choices array.
    auto handler = c.handler;
    // Buttons 250 wide at -170 and 170 leave a gap of 90 between them.
    engine::Button& b =
        ui::MakeButton(e, c.name, &body, layout::Pin({0.5f, 0}, {250, 250}, {c.x, 110}),
                       {.picture = art::kButtonBase, .onClick = [ref, handler] {
                          if (auto* g = ref.Get()) (g->*handler)();
                        }});
    ui::MakeImage(e, "Icon", &b.gameObject(), layout::Stretch(), c.icon);
  }
  // The body sits two levels below the panel's root, and the root is what the caller stores as
  // EndMenu. A change to the nesting in MakePopUpPanel has to be matched here.
  SceneObject& panel = *body.parent()->parent();
  engine::Image& settle = ui::MakeImage(e, "Settle", &panel, layout::Stretch(), "", Color::Clear());
  settle.raycastTarget = true;
  auto& group = settle.gameObject().AddComponent<engine::Group>();
  // The clear image lies over the finished panel, above both buttons, yet lets presses through
  // while its group does not block. Turning blocking on through EndMenuSettle shields the whole
  // menu at once.
  group.SetBlocksRaycasts(false);
  eat.EndMenuSettle = &group;
  return panel;
}
}  // namespace

void BuildEating(Engine& e) {
  engine::Camera& cam = ui::MakeMainCamera(e, kPink);
  SceneObject& canvas = engine::CreateCanvas(e, "Canvas");
  auto& eat = cam.gameObject().AddComponent<GamepalyEatCotton>();
  engine::Ref<GamepalyEatCotton> ref(eat);
  const engine::Screen* screen = e.GetSystem<engine::Screen>();
  // Without a Screen system the aspect falls back to 1080 by 1920, which is 0.5625.
  const float closeUp = CandyCloseUp(screen ? screen->aspect() : 1080.0f / 1920);
  const Placement stick = kStick * closeUp, bag = kBag * closeUp, bow = kBow * closeUp;

  eat.ImageBackground = &ui::MakeImage(
      e, "Background", &canvas, layout::Pin({0.5f, 0.5f}, {1440, 1920}), art::kHomeBackground);
  eat.ImageStick = &ui::MakeImage(
      e, "Stick", &canvas, layout::Pin({0.5f, 0.5f}, stick.size, stick.offset), art::kPlainStick);
  engine::RawImage& cotton = FullScreenRaw(e, "Cotton", canvas);
  // The cotton gets a material of its own, so whatever is set on it leaves the toys' picture
  // alone.
  cotton.material = std::make_shared<engine::Material>("_AlphaTex");
  eat.cottonImage = &cotton;
  // The bag's clear film lies over the cotton, as in the workshop.
  eat.ImageCottonBag =
      &ui::MakeImage(e, "CottonBag", &canvas, layout::Pin({0.5f, 0.5f}, bag.size, bag.offset), "");
  // Added between the bag and the bow, so the toys show over the clear film and the bow over both.
  eat.toysImage = &FullScreenRaw(e, "Toys", canvas);
  eat.ImageBow =
      &ui::MakeImage(e, "Bow", &canvas, layout::Pin({0.5f, 0.5f}, bow.size, bow.offset), "");
  // The shelf's picture: these, as they stand once the wrapping is off.
  eat.shelfShot = &AddShelfShot(e, *canvas.GetComponent<engine::Canvas>(),
                                {&eat.ImageBackground->gameObject(), &eat.ImageStick->gameObject(),
                                 &cotton.gameObject(), &eat.ImageCottonBag->gameObject(),
                                 &eat.toysImage->gameObject(), &eat.ImageBow->gameObject()},
                                closeUp);
  // Added after the candy's layers to cover them, and scaled by the same factor so that it still
  // does on every screen shape.
  eat.animCottonWrapping = &MakeWrapping(e, canvas, kWrapping * closeUp);
  eat.crumbs = &MakeCrumbs(e, canvas);
  eat.BiteTex = engine::LoadTexture(art::kBite, eating::kBiteSize, eating::kBiteSize);

  SceneObject& tapHolder = engine::CreateUIObject(e, "ButtonTapToEat", &canvas,
                                                  layout::Pin({0.5f, 0}, {0, 0}, {0, 300}));
  ui::MakeButton(e, "Button", &tapHolder, layout::Pin({0.5f, 0.5f}, {300, 300}),
                 {.picture = art::kTapToEat, .onClick = [ref] {
                    if (auto* g = ref.Get()) g->ButtonTapToEatClicked();
                  }});
  // The pulse runs on the holder, a point without size at the button's centre, so the button
  // swells evenly about its middle and its own scale is left free.
  ui::AddPulse(tapHolder, 1.08f, 1.2f);
  eat.ButtonTapToEat = &tapHolder;

  // The way home in the middle of the meal, where the workshop keeps it: without it a child who
  // wants to stop would have to eat the whole candy first.
  engine::Button& home =
      ui::MakeButton(e, "ButtonHome", &canvas, layout::Pin({0, 1}, {170, 170}, {40, -40}),
                     {.picture = art::kButtonBase, .onClick = [ref] {
                        if (auto* g = ref.Get()) g->ButtonHomeClicked();
                      }});
  ui::MakeImage(e, "Icon", &home.gameObject(), layout::Stretch(), art::kHomeIcon);

  // The bite hint: the workshop's hand, its fingertip on the cotton, pressing in and out.
  engine::Image& handImage = ui::MakeImage(
      e, "BiteHint", &canvas, {.pivot = {0.318f, 0.954f}, .sizeDelta = {220, 260}}, art::kHintHand);
  handImage.raycastTarget = false;  // a hint, never in the way of a tap
  SceneObject& hand = handImage.gameObject();
  // Scaling works about the pivot, about 70 from the left and 248 up in this 220 by 260 picture,
  // so the fingertip stays on its spot while the hand shrinks.
  ui::AddPulse(hand, 0.88f, 1.0f);
  hand.SetActive(false);
  eat.BiteHint = &hand;

  // The pop-ups come before the end menu, which needs the manager to make its panel.
  MenuManager& menus = AddPopUps(e, canvas);
  eat.menuManager = &menus;
  eat.EndMenu = &MakeEndMenu(e, menus, eat);
  // Comes last so that the blocker lies above everything, pop-ups included.
  ui::MakeBlockAll(e, canvas);
}

}  // namespace game::scenes
