/*
 * Builds the shell's scenes (intro, splash, home, transition) and the services that the intro
 * adds. A scene builder starts with the main camera; all but the transition then fill a "Canvas"
 * from back to front, as later children draw over earlier ones. Controllers such as HomeScene and
 * SplashProgressBar are given pointers to the objects they work on. The curtain is a small state
 * machine steered by two booleans, and both the services and the transition scene build it through
 * BuildCurtain.
 */
#include "game/scenes/shell_scenes.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group.h"
#include "game/scenes/art.h"
#include "game/scenes/popup_parts.h"
#include "game/scenes/shelf_parts.h"
#include "game/shelf/shelf_keeper.h"
#include "game/shell/home_scene.h"
#include "game/shell/intro_loading.h"
#include "game/shell/level_transition.h"
#include "game/shell/splash_progress_bar.h"
#include "game/shell/splash_scene.h"
#include "game/ui/block_clicks.h"
#include "game/ui/escape_button_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets.h"

namespace game::scenes {
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::RectDef;
using engine::SceneObject;
using engine::Vec2;
namespace layout = engine::layout;

namespace {
// Palette of the shell.
constexpr Color kPink = Color::Hex(0xffd6e8);
constexpr Color kLilac = Color::Hex(0xe8dcff);
constexpr Color kPlum = Color::Hex(0x6b2f63);
constexpr Color kPlumShadow = Color::Hex(0x6b2f63, 0.25f);
constexpr Color kRose = Color::Hex(0xe8508f);
constexpr Color kWhite = Color::White();

// A background picture wide enough for 3:4 tablets, centred; narrower screens crop its sides.
void Background(Engine& e, SceneObject& canvas, const char* picture) {
  ui::MakeImage(e, "Background", &canvas, layout::Pin({0.5f, 0.5f}, {1440, 1920}), picture);
}
}  // namespace

// ---- Services -----------------------------------------------------------------------------

SceneObject& BuildCurtain(Engine& e) {
  // The high sort order puts the curtain over the scenes' own canvases, which are created without
  // one.
  SceneObject& canvas = engine::CreateCanvas(e, "LevelTransition", {.sortOrder = 100});
  // The drapes hang from the middle of the screen. Open, each waits just outside even a 3:4
  // view; closed, they overlap by 80 units so their braids meet on the middle line. Wider
  // windows (landscape) scale the pair up, so closed they still cover it all and open they
  // still wait outside.
  constexpr float kOpen = 760, kClosed = -40;
  SceneObject& drapes =
      engine::CreateUIObject(e, "Drapes", &canvas, layout::Pin({0.5f, 0.5f}, {0, 0}));
  // Closed, each drape reaches 760 - 40 = 720 units from the middle, half of a 1440-wide view. The
  // cover scaling counts from that number, so it has to follow kClosed.
  drapes.AddComponent<ui::CoverCanvasWidth>().halfWidth = 760 + kClosed;
  // The pivot is the drape's inner edge, so its position is that edge's distance from the middle.
  // Open at -760 it spans -1520 to -760, 40 units clear of a 3:4 view's edge at -720; closed, the
  // edge stands at +40.
  ui::MakeImage(e, "Left", &drapes,
                {.pivot = {1, 0.5f}, .anchoredPosition = {-kOpen, 0}, .sizeDelta = {760, 1920}},
                art::kDrapeLeft);
  ui::MakeImage(e, "Right", &drapes,
                {.pivot = {0, 0.5f}, .anchoredPosition = {kOpen, 0}, .sizeDelta = {760, 1920}},
                art::kDrapeRight);
  // A child of the canvas and not of the drapes, so it does not grow with them on wide windows.
  // Made last, it draws over both.
  ui::MakeImage(e, "Emblem", &canvas, layout::Pin({0.5f, 0.5f}, {440, 440}), art::kCurtainEmblem)
      .gameObject()
      .SetLocalScale(0);

  auto openPose = engine::AnimationClip::Make("CurtainOpen", 0.1f);
  openPose->Position("Drapes/Left", {{0, {-kOpen, 0}}})
      .Position("Drapes/Right", {{0, {kOpen, 0}}})
      .Scale("Emblem", {{0, {0, 0}}});
  auto closing = engine::AnimationClip::Make("CurtainClosing");
  // The emblem stays at nothing until 0.7 s, when the drapes have almost met, overshoots to 1.12
  // at 0.88 s and settles at 1.0 s, 0.2 s after the drapes stop.
  closing->Position("Drapes/Left", {{0, {-kOpen, 0}}, {0.8f, {-kClosed, 0}, Ease::Out}})
      .Position("Drapes/Right", {{0, {kOpen, 0}}, {0.8f, {kClosed, 0}, Ease::Out}})
      .Scale("Emblem", {{0, {0, 0}},
                        {0.7f, {0, 0}, Ease::Step},
                        {0.88f, {1.12f, 1.12f}, Ease::Out},
                        {1.0f, {1, 1}, Ease::Smooth}});
  auto opening = engine::AnimationClip::Make("CurtainOpening");
  // The reverse order: the drapes wait 0.15 s while the emblem swells and begins to shrink, and
  // are out at 0.85 s. The last pose equals the open pose, so no transition back to "Open" is
  // needed.
  opening
      ->Scale("Emblem",
              {{0, {1, 1}}, {0.1f, {1.1f, 1.1f}, Ease::Smooth}, {0.25f, {0, 0}, Ease::In}})
      .Position("Drapes/Left",
                {{0, {-kClosed, 0}}, {0.15f, {-kClosed, 0}}, {0.85f, {-kOpen, 0}, Ease::In}})
      .Position("Drapes/Right",
                {{0, {kClosed, 0}}, {0.15f, {kClosed, 0}}, {0.85f, {kOpen, 0}, Ease::In}});
  // With reduced motion ("bCalm") the drapes stand closed and fade in and out instead; the
  // fade out ends by putting them back outside, whole again, for the next close.
  const Color clear = kWhite.WithAlpha(0);
  auto fadeClosing = engine::AnimationClip::Make("CurtainFadeClosing");
  // One key each: everything jumps to its closed place at once, unseen because the tint below
  // starts clear.
  fadeClosing->Position("Drapes/Left", {{0, {-kClosed, 0}}})
      .Position("Drapes/Right", {{0, {kClosed, 0}}})
      .Scale("Emblem", {{0, {1, 1}}});
  auto fadeOpening = engine::AnimationClip::Make("CurtainFadeOpening");
  // A Step key holds the earlier value until its own time. The drapes stay closed until 0.85 s, by
  // which time they have been clear since 0.8 s, so the jump outside is not seen.
  fadeOpening->Position("Drapes/Left", {{0, {-kClosed, 0}}, {0.85f, {-kOpen, 0}, Ease::Step}})
      .Position("Drapes/Right", {{0, {kClosed, 0}}, {0.85f, {kOpen, 0}, Ease::Step}})
      .Scale("Emblem", {{0, {1, 1}}, {0.85f, {0, 0}, Ease::Step}});
  // The lively clips have no tint tracks, so they count on these parts being white. The last key
  // of the fade out restores that at 0.85 s, in step with the move outside; earlier, the closed
  // drapes would flash back into view.
  for (const char* part : {"Drapes/Left", "Drapes/Right", "Emblem"}) {
    fadeClosing->Tint(part, {{0, clear}, {0.8f, kWhite, Ease::Smooth}});
    fadeOpening->Tint(
        part,
        {{0, kWhite}, {0.15f, kWhite}, {0.8f, clear, Ease::Smooth}, {0.85f, kWhite, Ease::Step}});
  }
  auto controller = engine::AnimatorController::Make();
  controller->AddBool("bClose")
      .AddBool("bCalm")
      .AddState({.name = "Open", .clip = openPose})
      .AddState({.name = "Closing", .clip = closing})
      .AddState({.name = "Opening", .clip = opening})
      .AddState({.name = "FadeClosing", .clip = fadeClosing})
      .AddState({.name = "FadeOpening", .clip = fadeOpening});
  // The calm ways first: the lively transitions below then hold only without "bCalm".
  for (const char* from : {"Open", "Opening", "FadeOpening"})
    controller->AddTransition({.from = from, .to = "FadeClosing", .when = {{"bClose"}, {"bCalm"}}});
  // Asks for "bCalm" alone and not for how the curtain was closed, so a lively close can be
  // followed by a calm opening.
  for (const char* from : {"Closing", "FadeClosing"})
    controller->AddTransition(
        {.from = from, .to = "FadeOpening", .when = {{"bClose", false}, {"bCalm"}}});
  // These do not test "bCalm" and depend on being added last. From "Open" with both booleans set,
  // the rules to "FadeClosing" and "Closing" both match and the earlier one wins; with "bCalm" off
  // only "Closing" matches. The first two lines lead from the calm states back to the lively ones
  // when the setting changes in between.
  controller->AddTransition({.from = "FadeOpening", .to = "Closing", .when = {{"bClose"}}})
      .AddTransition({.from = "FadeClosing", .to = "Opening", .when = {{"bClose", false}}})
      .AddTransition({.from = "Open", .to = "Closing", .when = {{"bClose"}}})
      .AddTransition({.from = "Opening", .to = "Closing", .when = {{"bClose"}}})
      .AddTransition({.from = "Closing", .to = "Opening", .when = {{"bClose", false}}});
  auto& anim = canvas.AddComponent<engine::Animator>(engine::ControllerRef(controller));
  // Switching the canvas off does not send the animator back to "Open", so a closed curtain is
  // still closed when it comes back.
  anim.keepStateWhenDeactivated = true;
  canvas.AddComponent<LevelTransition>();
  return canvas;
}

// Works from a table: each row names a SoundManager field by pointer to member, so one loop makes
// the source, sets it up and stores it in that field. A new sound needs a field in the manager and
// a row here.
SceneObject& BuildSoundManager(Engine& e) {
  SceneObject& root = e.CreateObject("SoundManager");
  auto& sm = root.AddComponent<SoundManager>();
  engine::AudioSystem* audio = e.GetSystem<engine::AudioSystem>();
  struct Source {
    SoundRef SoundManager::*field;
    const char* object;
    const char* clip;
    float volume;
    // True for the music and the cotton machine, which play on until stopped; the other sounds end
    // by themselves.
    bool loop;
  };
  // Field order is the manager's; the music is quieter than the effects.
  const Source sources[] = {
      {&SoundManager::gameplayMusic, "GameplayMusic", "gameplay_music", 0.7f, true},
      {&SoundManager::ButtonClick, "ButtonClick", "button_click", 1, false},
      {&SoundManager::PopUpShow, "PopUpShow", "popup_show", 1, false},
      {&SoundManager::PopUpHide, "PopUpHide", "popup_hide", 1, false},
      {&SoundManager::SelectStick, "SelectStick", "select_stick", 1, false},
      {&SoundManager::SelectFlavor, "SelectFlavor", "select_flavor", 1, false},
      {&SoundManager::SelectDecoration, "SelectDecoration", "select_decoration", 1, false},
      {&SoundManager::ShowShelf, "ShowShelf", "show_shelf", 1, false},
      {&SoundManager::MenuHide, "MenuHide", "menu_hide", 1, false},
      {&SoundManager::CottonMachine, "CottonMachine", "cotton_machine", 0.8f, true},
      {&SoundManager::EatingCompleted, "EatingCompleted", "eating_completed", 1, false},
      {&SoundManager::InsertSugar, "InsertSugar", "insert_sugar", 1, false},
      {&SoundManager::Bite, "Bite", "bite", 1, false},
      {&SoundManager::MachineOn, "MachineOn", "machine_on", 1, false},
      {&SoundManager::CottonDone, "CottonDone", "cotton_done", 1, false},
      {&SoundManager::Coins, "Coins", "coins", 1, false},
      {&SoundManager::UnlockedDecoration, "UnlockedDecoration", "unlocked_decoration", 1, false},
      {&SoundManager::ShowDecorationMenu, "ShowDecorationMenu", "show_decoration_menu", 1, false},
      {&SoundManager::HideDecorationMenu, "HideDecorationMenu", "hide_decoration_menu", 1, false},
  };
  for (const Source& s : sources) {
    // The music sits on the manager's own object, outside the mute pass over its children, so
    // the parents' panel can silence the effects and keep the music (and the other way round).
    const bool music = s.field == &SoundManager::gameplayMusic;
    // The music row's `object` names no child, as its source goes on the root.
    SceneObject& holder = music ? root : e.CreateObject(s.object, &root);
    auto& src = holder.AddComponent<engine::AudioSource>();
    // Without an audio system the sources are still made, only with no clip, so the manager's
    // fields are set either way.
    if (audio) src.SetClip(audio->Sound(s.clip));
    src.SetVolume(s.volume);
    src.SetLoop(s.loop);
    sm.*(s.field) = &src;
  }
  return root;
}

// The services are separate objects, and no pointers are passed between them here. BuildIntro
// calls this after making its own objects.
void BuildServices(Engine& e) {
  BuildCurtain(e);
  e.CreateObject("ClickBlocker").AddComponent<BlockClicks>();
  BuildSoundManager(e);
  e.CreateObject("EscapeButtonManager").AddComponent<EscapeButtonManager>();
  e.CreateObject("ShelfKeeper").AddComponent<ShelfKeeper>();
}

// ---- Scenes ---------------------------------------------------------------------------------

void BuildIntro(Engine& e) {
  ui::MakeMainCamera(e, kPink);
  SceneObject& canvas = engine::CreateCanvas(e, "Canvas");
  Background(e, canvas, art::kSplashBackground);
  // A zero-sized holder at the logo's centre: the pulse scales the holder, so the logo grows
  // evenly about that point, from 560 to about 582 units wide.
  SceneObject& logoHolder =
      engine::CreateUIObject(e, "LogoHolder", &canvas, layout::Pin({0.5f, 0.5f}, {0, 0}, {0, 150}));
  ui::MakeImage(e, "Logo", &logoHolder, layout::Pin({0.5f, 0.5f}, {560, 630}), art::kLogo);
  ui::AddPulse(logoHolder, 1.04f, 1.6f);
  ui::MakeText(e, "Studio", &canvas, layout::Pin({0.5f, 0.5f}, {900, 120}, {0, -300}),
               "Candy Works", 84, kPlum, kPlumShadow);
  ui::MakeText(e, "Presents", &canvas, layout::Pin({0.5f, 0.5f}, {900, 80}, {0, -400}), "presents",
               52, kPlum.WithAlpha(0.8f));
  e.CreateObject("IntroLoading").AddComponent<IntroLoading>();
  BuildServices(e);
}

void BuildSplash(Engine& e) {
  ui::MakeMainCamera(e, kLilac);
  SceneObject& canvas = engine::CreateCanvas(e, "Canvas");
  Background(e, canvas, art::kSplashBackground);
  SceneObject& logoHolder =
      engine::CreateUIObject(e, "LogoHolder", &canvas, layout::Pin({0.5f, 0.5f}, {0, 0}, {0, 150}));
  ui::MakeImage(e, "Logo", &logoHolder, layout::Pin({0.5f, 0.5f}, {800, 900}), art::kLogo);
  ui::AddBob(logoHolder, 24, 2.4f);
  // Centred on the same point as the logo holder, 150 above the middle. The sparkles do not bob
  // with the logo, being its sibling.
  ui::MakeSparkles(e, "Sparkles", &canvas, {0, 150}, {820, 820}, 4);
  ui::MakeText(e, "Title", &canvas, layout::Pin({0.5f, 0.5f}, {1000, 180}, {0, -380}),
               "Cotton Candy", 130, kPlum, kPlumShadow);
  SceneObject& bar =
      ui::MakeImage(e, "ProgressBar", &canvas, layout::Pin({0.5f, 0.5f}, {720, 96}, {0, -648}),
                    art::kProgressFrame)
          .gameObject();
  // Anchor and pivot both sit at the left, so a wider fill grows to the right only and its left
  // end stays 18 units inside the frame.
  engine::Image& fill = ui::MakeImage(e, "Fill", &bar,
                                      {.anchorMin = {0, 0.5f},
                                       .anchorMax = {0, 0.5f},
                                       .pivot = {0, 0.5f},
                                       .anchoredPosition = {18, 2},
                                       .sizeDelta = {56, 56}},
                                      art::kProgressFill);
  SceneObject& controller = e.CreateObject("SplashScene");
  auto& splash = controller.AddComponent<SplashScene>();
  auto& follow = bar.AddComponent<SplashProgressBar>();
  follow.splash = &splash;
  follow.fill = fill.gameObject().GetComponent<engine::RectTransform>();
  // The narrowest fill is as wide as it is tall, 56 units. The widest is 720 - 2 x 18 = 684, which
  // leaves the same 18-unit gap at the right end as at the left.
  follow.minWidth = 56;
  follow.fullWidth = 684;
}

void BuildHome(Engine& e) {
  engine::Camera& cam = ui::MakeMainCamera(e, kPink);
  // Added to the camera's object before any button exists, since the buttons' callbacks capture
  // the Ref made from it.
  auto& home = cam.gameObject().AddComponent<HomeScene>();
  engine::Ref<HomeScene> homeRef(home);
  SceneObject& canvas = engine::CreateCanvas(e, "Canvas");
  Background(e, canvas, art::kHomeBackground);
  ui::MakeImage(e, "Goodies", &canvas, layout::Pin({0.5f, 0.5f}, {800, 760}, {0, -300}),
                art::kHomeGoodies);

  SceneObject& titleHolder =
      engine::CreateUIObject(e, "TitleHolder", &canvas, layout::Pin({0.5f, 1}, {0, 0}, {0, -530}));
  // Half the width of the 900-unit title plate below; change the two together.
  titleHolder.AddComponent<ui::FitCanvasWidth>().halfWidth = 450;  // the banner's ribbon tails
  ui::MakeImage(e, "TitlePlate", &titleHolder, layout::Pin({0.5f, 0.5f}, {900, 260}),
                art::kTitlePlate);
  ui::MakeText(e, "Title", &titleHolder, layout::Pin({0.5f, 0.5f}, {700, 150}, {0, 8}),
               "Cotton Candy", 100, kRose, kRose.WithAlpha(0.25f));
  ui::AddBob(titleHolder, 12, 3.0f);

  // The pulse acts on this holder, so the button inside keeps its own scale.
  SceneObject& playHolder =
      engine::CreateUIObject(e, "PlayHolder", &canvas, layout::Pin({0.5f, 0.5f}, {0, 0}, {0, -30}));
  ui::MakeButton(e, "ButtonPlay", &playHolder, layout::Pin({0.5f, 0.5f}, {360, 360}),
                 {.picture = art::kPlayButton, .onClick = [homeRef] {
                    if (auto* h = homeRef.Get()) h->btnPlayClick();
                  }});
  ui::AddPulse(playHolder, 1.05f, 1.4f);
  ui::MakeSparkles(e, "Sparkles", &canvas, {0, -80}, {760, 700}, 3.5f);

  engine::Button& sound =
      ui::MakeButton(e, "ButtonSound", &canvas, layout::Pin({0, 0}, {170, 170}, {40, 40}),
                     {.picture = art::kSoundButton, .onClick = [homeRef] {
                        if (auto* h = homeRef.Get()) h->btnSoundClicked();
                      }});
  // A child stretched over the sound button, so it moves with it. HomeScene holds the pointer
  // through which the mark can be shown or hidden.
  home.SoundOff =
      &ui::MakeImage(e, "SoundOff", &sound.gameObject(), layout::Stretch(), art::kSoundOff);
  // The order counts: AddPopUps returns the manager the next two calls need and makes the "PopUps"
  // holder that AddShelf looks up. MakeBlockAll comes last, so its layer lies above the buttons
  // and the pop-ups.
  MenuManager& menus = AddPopUps(e, canvas);
  AddPrivacyButton(e, canvas, menus);
  AddShelf(e, canvas, menus, homeRef);
  ui::MakeBlockAll(e, canvas);
}

// Calls BuildCurtain directly and not BuildServices, so the scene adds no sound manager, click
// blocker or shelf keeper of its own.
void BuildTransition(Engine& e) {
  ui::MakeMainCamera(e, kPink);
  BuildCurtain(e);
}

}  // namespace game::scenes
