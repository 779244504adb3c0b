/*
 * Builds the candy shelf's objects and wires them together. AddShelf makes two panels under
 * "PopUps" through PopUpPanel, each with its own three-state controller, puts a ShelfMenu on the
 * first and gives it pointers into both, then adds the button that opens it. The button callbacks
 * hold Refs and check them at the tap, so a tap after the target is gone does nothing.
 * AddShelfShot stands apart: it sets up a camera and canvas for the eating scene and fills in the
 * ShelfShot that uses them.
 */
#include "game/scenes/shelf_parts.h"

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/scroll_view.h"
#include "game/scenes/art.h"
#include "game/scenes/shelf_art.h"
#include "game/shelf/shelf_menu.h"
#include "game/shelf/shelf_shot.h"
#include "game/shell/home_scene.h"
#include "game/ui/menu.h"
#include "game/ui/menu_manager.h"
#include "game/ui/widgets.h"

namespace game::scenes {
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::SceneObject;
using engine::Vec2;
namespace layout = engine::layout;

namespace {
constexpr Color kBackdrop = Color::Hex(0x6b2f63, 0.45f);

// The shelf: a bookcase as tall as a 9:21 phone allows, its planks scrolling inside.
constexpr Vec2 kCaseSize{800, 1560};
constexpr Vec2 kCaseAt{0, -40};
// 170 from the top plus 1290 tall ends at 1460 of the case's 1560, leaving 100 units at the foot;
// 700 of the 800 width leaves 50 at each side.
constexpr Vec2 kShelvesSize{700, 1290};  // the scrolling part, below the crown
constexpr float kShelvesFromTop = 170;
constexpr float kCaseHidden = -1900;  // below the screen, whence it slides up
// A picture shown large, in its frame.
constexpr Vec2 kBigFrameSize{760, 1000};
// Taken off each side of the frame: 760 x 1000 leaves 680 x 920 for the picture.
constexpr float kBigPictureInset = 40;

// Both pop-ups share this graph. The triggers lead from any state, so a close need not wait for
// the open state to finish. No transition returns to Hidden: a closed panel rests in Close, so
// each close clip has to end in the same pose as its hidden clip.
engine::ControllerRef PopUpStates(std::shared_ptr<engine::AnimationClip> hidden,
                                  std::shared_ptr<engine::AnimationClip> open,
                                  std::shared_ptr<engine::AnimationClip> close) {
  auto c = engine::AnimatorController::Make();
  c->AddTrigger("tOpen")
      .AddTrigger("tClose")
      .AddState({.name = "Hidden", .clip = std::move(hidden)})
      .AddState({.name = "Open", .clip = std::move(open)})
      .AddState({.name = "Close", .clip = std::move(close)})
      .AddTransition({.from = engine::kAnyState, .to = "Open", .when = {{"tOpen"}}})
      .AddTransition({.from = engine::kAnyState, .to = "Close", .when = {{"tClose"}}});
  return engine::ControllerRef(c);
}

// The shelf slides up in 0.3 s and back down; each clip ends in the event that lets taps
// through again.
engine::ControllerRef SlideUpController() {
  auto hidden = engine::AnimationClip::Make("ShelfHidden", 0.01f);
  // Tracks find their targets by name below the panel, so "AnimationHolder" and "Backdrop" must
  // match the names PopUpPanel gives. kCaseHidden is an offset, not a place: the case waits at y =
  // -40 - 1900 = -1940.
  hidden->AnchoredPosition("AnimationHolder", {{0, kCaseAt + Vec2{0, kCaseHidden}}})
      .Tint("Backdrop", {{0, Color::Clear()}});
  auto open = engine::AnimationClip::Make("ShelfOpen");
  // The case rises 24 units past its place by 0.24 s and settles at 0.3 s. The event shares the
  // time of that last key, so it fires when the movement is over.
  open->AnchoredPosition("AnimationHolder", {{0, kCaseAt + Vec2{0, kCaseHidden}},
                                             {0.24f, kCaseAt + Vec2{0, 24}, Ease::Out},
                                             {0.3f, kCaseAt, Ease::Smooth}})
      .Tint("Backdrop", {{0, Color::Clear()}, {0.25f, kBackdrop}})
      .Event(0.3f, "MenuOpened");
  auto close = engine::AnimationClip::Make("ShelfClose");
  close
      ->AnchoredPosition("AnimationHolder",
                         {{0, kCaseAt}, {0.25f, kCaseAt + Vec2{0, kCaseHidden}, Ease::In}})
      .Tint("Backdrop", {{0, kBackdrop}, {0.25f, Color::Clear()}})
      .Event(0.25f, "MenuClosed");
  return PopUpStates(hidden, open, close);
}

// A picture pops up big with a little overshoot, and shrinks away.
engine::ControllerRef PopController() {
  auto hidden = engine::AnimationClip::Make("PictureHidden", 0.01f);
  hidden->Scale("AnimationHolder", {{0, {0.3f, 0.3f}}}).Tint("Backdrop", {{0, Color::Clear()}});
  auto open = engine::AnimationClip::Make("PictureOpen");
  // The 760-unit frame swells to about 806 at 0.22 s before it settles at its own size.
  open->Scale("AnimationHolder",
              {{0, {0.3f, 0.3f}}, {0.22f, {1.06f, 1.06f}, Ease::Out}, {0.3f, {1, 1}, Ease::Smooth}})
      .Tint("Backdrop", {{0, Color::Clear()}, {0.2f, kBackdrop}})
      .Event(0.3f, "MenuOpened");
  auto close = engine::AnimationClip::Make("PictureClose");
  close->Scale("AnimationHolder", {{0, {1, 1}}, {0.2f, {0.3f, 0.3f}, Ease::In}})
      .Tint("Backdrop", {{0, kBackdrop}, {0.2f, Color::Clear()}})
      .Event(0.2f, "MenuClosed");
  return PopUpStates(hidden, open, close);
}

// An inactive pop-up panel under "PopUps", as the menus show them: a Menu, the clips, a dimmed
// backdrop that takes the taps missing the card, and "AnimationHolder" for the card.
SceneObject& PopUpPanel(Engine& e, MenuManager& menus, const std::string& name,
                        engine::ControllerRef clips, const engine::RectDef& holder,
                        engine::Image*& backdrop) {
  // The caller gets the holder back and reaches the panel as its parent. The panel is still active
  // on return; AddShelf switches it off once its content is attached. `backdrop` is handed out so
  // that a caller can make it a button, as the picture pop-up does.
  SceneObject* popUps = menus.gameObject().Find("PopUps");
  SceneObject& panel = engine::CreateUIObject(e, name, popUps, layout::Stretch());
  panel.AddComponent<engine::Animator>(std::move(clips));
  panel.AddComponent<Menu>();
  // The negative inset pushes the backdrop 400 units past the panel on each side. It starts clear
  // because the clips own its tint.
  backdrop = &ui::MakeImage(e, "Backdrop", &panel, layout::Stretch(-400), "", Color::Clear());
  backdrop->raycastTarget = true;
  return engine::CreateUIObject(e, "AnimationHolder", &panel, holder);
}

engine::Button& IconButton(Engine& e, const char* name, SceneObject* parent,
                           const engine::RectDef& rect, const char* icon,
                           std::function<void()> onClick) {
  engine::Button& b = ui::MakeButton(e, name, parent, rect,
                                     {.picture = art::kButtonBase, .onClick = std::move(onClick)});
  // The icon lets taps through, so one on it lands on the button beneath.
  ui::MakeImage(e, "Icon", &b.gameObject(), layout::Stretch(), icon).raycastTarget = false;
  return b;
}

// An empty shelf: an empty jar, and an arrow bouncing down to a Play button.
SceneObject& EmptyShelf(Engine& e, SceneObject& body, engine::Ref<HomeScene> home) {
  SceneObject& empty = engine::CreateUIObject(e, "EmptyShelf", &body, layout::Stretch());
  ui::MakeImage(e, "EmptyJar", &empty, layout::Pin({0.5f, 0.5f}, {360, 440}, {0, 230}),
                art::kShelfEmptyJar)
      .raycastTarget = false;
  // The motion goes on a zero-sized holder, so the arrow keeps its own position and size inside
  // it.
  SceneObject& arrowHolder = engine::CreateUIObject(e, "ArrowHolder", &empty,
                                                    layout::Pin({0.5f, 0.5f}, {0, 0}, {0, -170}));
  ui::MakeImage(e, "Arrow", &arrowHolder, layout::Pin({0.5f, 0.5f}, {160, 200}), art::kShelfArrow)
      .raycastTarget = false;
  ui::AddBob(arrowHolder, -40, 0.9f);
  SceneObject& playHolder =
      engine::CreateUIObject(e, "PlayHolder", &empty, layout::Pin({0.5f, 0.5f}, {0, 0}, {0, -460}));
  ui::MakeButton(e, "ButtonPlay", &playHolder, layout::Pin({0.5f, 0.5f}, {280, 280}),
                 {.picture = art::kPlayButton, .onClick = [home] {
                    if (auto* h = home.Get()) h->btnPlayClick();
                  }});
  ui::AddPulse(playHolder, 1.05f, 1.4f);
  // Stays hidden until shown through the pointer that AddShelf stores in ShelfMenu::emptyView.
  empty.SetActive(false);
  return empty;
}
}  // namespace

void AddShelf(Engine& e, SceneObject& canvas, MenuManager& menus, engine::Ref<HomeScene> home) {
  // The shelf.
  engine::Image* backdrop = nullptr;
  SceneObject& holder = PopUpPanel(e, menus, "PopUpShelf", SlideUpController(),
                                   layout::Pin({0.5f, 0.5f}, kCaseSize, kCaseAt), backdrop);
  SceneObject& panel = *holder.parent();
  auto& shelf = panel.AddComponent<ShelfMenu>();
  // Made before the buttons, as their callbacks capture it.
  engine::Ref<ShelfMenu> shelfRef(shelf);
  engine::Image& body = ui::MakeImage(e, "Body", &holder, layout::Stretch(), art::kShelfBookcase);
  // The case takes the taps that land on it, so they do not fall through to the backdrop.
  body.raycastTarget = true;
  engine::Image& view = ui::MakeImage(e, "Shelves", &body.gameObject(),
                                      layout::Pin({0.5f, 1}, kShelvesSize, {0, -kShelvesFromTop}),
                                      "", Color::Clear());
  view.raycastTarget = true;  // a drag between the frames still scrolls
  auto& scroll = view.gameObject().AddComponent<engine::ScrollView>();
  scroll.vertical = true;
  // Starts with no height, since no rows exist yet. Pinned to the top edge, it hangs down from
  // there whatever height it is given.
  SceneObject& rows = engine::CreateUIObject(e, "Rows", &view.gameObject(),
                                             layout::Pin({0.5f, 1}, {kShelvesSize.x, 0}));
  scroll.content = &rows;
  IconButton(e, "ButtonHome", &body.gameObject(), layout::Pin({0, 1}, {150, 150}, {-10, 20}),
             art::kHomeIcon, [shelfRef] {
               if (auto* s = shelfRef.Get()) s->CloseShelf();
             });
  // ShelfMenu gets picture paths here, not objects: no frame or plank is made in this function.
  shelf.layout.framePicture = art::kShelfFrame;
  shelf.layout.plankPicture = art::kShelfPlank;
  shelf.menuManager = &menus;
  shelf.shelfPanel = &panel;
  shelf.scroll = &scroll;
  shelf.rows = &rows;
  shelf.emptyView = &EmptyShelf(e, body.gameObject(), home);
  panel.SetActive(false);

  // A picture shown large: a tap anywhere goes back to the shelf.
  engine::Image* pictureBackdrop = nullptr;
  SceneObject& bigHolder =
      PopUpPanel(e, menus, "PopUpShelfPicture", PopController(),
                 layout::Pin({0.5f, 0.5f}, kBigFrameSize, {0, 40}), pictureBackdrop);
  SceneObject& picturePanel = *bigHolder.parent();
  auto& back = pictureBackdrop->gameObject().AddComponent<engine::Button>();
  back.AddListener([shelfRef] {
    if (auto* s = shelfRef.Get()) s->HidePicture();
  });
  // 120 units larger than the frame both ways, so the sparkles reach 60 past each edge; made
  // before the frame, they lie behind it.
  ui::MakeSparkles(e, "Sparkles", &bigHolder, {0, 0}, kBigFrameSize + Vec2{120, 120}, 5);
  ui::MakeImage(e, "Frame", &bigHolder, layout::Stretch(), art::kShelfBigFrame).raycastTarget =
      false;
  engine::Image& big =
      ui::MakeImage(e, "Picture", &bigHolder, layout::Stretch(kBigPictureInset), "");
  // Like the frame, the picture lets taps through to the backdrop's button. With raycasts on, a
  // tap on the candy would not close the pop-up.
  big.raycastTarget = false;
  // Keeps the picture's proportions inside 680 x 920: a 3:4 shot comes out at 680 by about 907.
  big.preserveAspect = true;
  shelf.picturePanel = &picturePanel;
  shelf.bigPicture = &big;
  picturePanel.SetActive(false);

  // The way there: in the corner across from the Sound button, under the pop-ups.
  engine::Button& button =
      ui::MakeButton(e, "ButtonShelf", &canvas, layout::Pin({1, 0}, {170, 170}, {-40, 40}),
                     {.picture = art::kShelfButton, .onClick = [shelfRef] {
                        if (auto* s = shelfRef.Get()) s->OpenShelf();
                      }});
  // The button is active from the start, unlike the shelf's panel, so a component placed here can
  // run before the shelf is first opened.
  button.gameObject().AddComponent<ShelfArtAhead>().shelf = &shelf;
  // The button was made after "PopUps" and would draw over it. Taking the holder's index moves the
  // holder up one: with "PopUps" at 5, the button becomes 5 and "PopUps" 6.
  if (SceneObject* popUps = canvas.Find("PopUps"))
    button.gameObject().SetSiblingIndex(popUps->siblingIndex());
}

ShelfShot& AddShelfShot(Engine& e, engine::Canvas& canvas,
                        const std::vector<SceneObject*>& pictures, float closeUp) {
  // The candy from the bag's foot to above the cotton, a 3:4 frame; it grows with the
  // close-up as the candy does.
  constexpr Vec2 kFrameCentre{0, -200};
  constexpr float kFrameHeight = 1120;
  // Far below everything the main camera shows, on any screen (the capture's is far above).
  constexpr Vec2 kCameraAt{0, -1000};

  SceneObject& camObj = e.CreateObject("ShelfCamera");
  camObj.SetPosition(kCameraAt);
  auto& cam = camObj.AddComponent<engine::Camera>();
  // Drawn only on request, with no world objects and a fully transparent ground, so the shot holds
  // just what is on its canvas.
  cam.onDemand = true;
  cam.drawsWorld = false;
  cam.clearColor = Color::Clear();
  SceneObject& shotCanvas = engine::CreateCanvas(e, "ShelfCanvas", {.camera = &cam});
  auto* c = shotCanvas.GetComponent<engine::Canvas>();
  // The frame and its centre scale by the same factor. At closeUp 1 it is 840 x 1120 centred at y
  // = -200; at 1.5 it is 1260 x 1680 at y = -300.
  c->referenceSize = Vec2{kFrameHeight * 0.75f, kFrameHeight} * closeUp;
  SceneObject& stage =
      engine::CreateUIObject(e, "Stage", &shotCanvas, layout::Pin({0.5f, 0.5f}, {1080, 1920}));
  auto& shot = camObj.AddComponent<ShelfShot>();
  shot.camera = &cam;
  shot.canvas = c;
  shot.stage = &stage;
  shot.sceneCanvas = &canvas;
  shot.frameCentre = kFrameCentre * closeUp;
  // Null entries are skipped, so a caller may pass a picture it does not have. The order is kept,
  // as it is the drawing order, back to front.
  for (SceneObject* p : pictures)
    if (p) shot.pictures.emplace_back(*p);
  return shot;
}

}  // namespace game::scenes
