// The workshop's controller, on the main camera's object of "Gameplay". It leads the child
// through the phases: shape, stick, flavor, the sugar into the machine, the switch, gathering
// the cotton, decorating in two steps, and the capture on the way to the eating scene. It owns
// the phase number, the button bar, the four screens and the vignette behind flying items.
//
// Sections: fields · handlers · messages · routines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/fx/particle_system.h"
#include "engine/render/picture.h"
#include "engine/ui/button.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"

namespace game {

class CaptureCottonStickImg;
class CottonStick;
class DecorationTransform;
class DecorationsMenuScript;

class Gameplay : public engine::Component {
 public:
  // The phases, by the numbers the trace and the robot read in GamePhase; 7 to 9 are unused.
  enum class Phase : int32_t {
    ShapeChoice = 1,
    StickChoice = 2,
    FlavorChoice = 3,
    FlavorChosen = 4,
    HandingToMachine = 5,
    Machine = 6,
    Decorating = 10,
    Dressing = 11,
    Leaving = 12,
  };

  // ---- Fields (set by the scene builder, except where noted) --------------------------
  int32_t GamePhase = static_cast<int32_t>(Phase::ShapeChoice);  // code
  engine::Ref<engine::Group> SelectedItemHolder;
  // The screens: 0 shapes, 1 sticks, 2 flavors, 3 the machine (see ScreenRoot).
  std::array<engine::Ref<engine::Animator>, 4> AnimMiniGames;
  engine::Ref<engine::ParticleSystem> ParticlesSelectShape;
  engine::Ref<engine::Image> FlavorCream;
  engine::Ref<engine::Image> JarLabel;
  engine::Ref<engine::Image> JarText;
  engine::Ref<engine::ParticleSystem> PSFlavor;
  engine::Ref<engine::ParticleSystem> PSFlavorMagic;
  engine::Ref<engine::SceneObject> psHolder;
  std::vector<engine::PictureRef> MagicCottonSprites;    // 0..6 used
  std::vector<engine::PictureRef> WhiteCottonSprites;    // 0..6 used
  std::vector<engine::Ref<engine::Image>> CottonImages;  // 0..7 used
  engine::Ref<engine::Image> CottonSpriteSugar;
  // The rainbow heap over CottonSpriteSugar, shown for the magic flavor only.
  engine::Ref<engine::Image> MagicSugar;
  engine::Ref<engine::Button> ButtonMachineOn;  // with a circle collider on its object
  engine::Ref<CottonStick> cottonStick;
  engine::Ref<engine::ParticleSystem> psAddCottonFinished;
  std::array<engine::PictureRef, 4> ShapeSprites;  // by shape - 1
  std::array<engine::PictureRef, 4> ShapeSpritesMagic;
  // The flavours' patterns, lightly over the cotton (none when the parents turned patterns
  // off, and none for the magic flavour, whose rainbow tells it apart): in the bowl by
  // flavour - 1, on the stick's body by shape - 1 and flavour - 1.
  engine::Ref<engine::Image> CottonPatternImage;
  engine::Ref<engine::Image> CottonShapePatternImage;
  std::array<engine::PictureRef, 12> CottonPatternSprites;
  std::array<std::array<engine::PictureRef, 12>, 4> ShapePatternSprites;
  // The decorations menu and the transform tool; absent in a workshop built without
  // decorating, where phase 10 simply shows the button bar over the finished candy.
  engine::Ref<DecorationsMenuScript> decorationsMenu;
  engine::Ref<DecorationTransform> decorationTransform;
  // The capture beside this controller on the main camera's object; without one the workshop
  // leaves for the eating scene with nothing captured.
  engine::Ref<CaptureCottonStickImg> capture;
  engine::Ref<engine::SceneObject> ButtonHome;
  engine::Ref<engine::SceneObject> ButtonReplay;
  engine::Ref<engine::SceneObject> ButtonNext;
  engine::Ref<engine::SceneObject> ButtonBack;
  engine::Ref<engine::Group> Vignete;
  // Outlines keeping pieces inside: 0..3 the shapes, 4 the toys area.
  std::array<engine::Ref<engine::SceneObject>, 5> shapeEdgeColliders;
  engine::Ref<engine::SceneObject> tmp_selectedFlavor;  // code
  engine::Ref<engine::SceneObject> tmp_parentOld;       // code

  // The items of the stick and flavor screens, by number - 1; the scene keeps each item as
  // child 1..12 of its screen's shelf, and the builder names what the handlers use of it.
  struct StickItem {
    engine::Ref<engine::SceneObject> part;  // the item's first child, which flies
    engine::Ref<engine::Image> picture;     // the part's child 4, the stick itself
  };
  struct FlavorItem {
    engine::Ref<engine::SceneObject> jar;           // the item's first child, which flies
    engine::Ref<engine::Image> cream, label, text;  // "FlavorCream", "Label", "Text"
    engine::Ref<engine::ParticleSystem> sugar;      // "Particle System"
    engine::Ref<engine::ParticleSystem> glitter;    // the first child of "Particle System"
  };
  std::array<StickItem, 12> stickItems;
  std::array<FlavorItem, 12> flavorItems;

  // ---- Handlers -----------------------------------------------------------------------
  void ButtonChooseShapeClicked(int shapeIndex);
  void ButtonChooseStickClicked(int stickIndex);
  void ButtonChooseFlavorClicked(int flavorIndex);
  void ButtonMachineOnClicked();
  void ButtonNextClicked();
  void ButtonBackClicked();
  void ButtonReplayClicked();
  void btnHomeClicked();
  // Shows each bar button whose letter is in the string: H Home, B Back, N Next, R Replay.
  void SetUIBittons(const std::string& activeBittonsString);

  // ---- Messages to the main camera's object -------------------------------------------
  void StartTutorial();
  void MachineStarted();
  void AddCottonFinished();

  // The root object of screen `index` (0..3), or nullptr once it is gone.
  engine::SceneObject* ScreenRoot(int index) const;
  const engine::MessageTable* Messages() const override;

 protected:
  void Start() override;

 private:
  Phase phase() const { return static_cast<Phase>(GamePhase); }
  void SetPhase(Phase phase);
  // The flavor item of number `flavor` (1..12), or nullptr for any other number.
  const FlavorItem* FlavorItemOf(int flavor) const;
  void SetOutlines(bool shape, bool toys);
  engine::Routine StartScene();
  engine::Routine AnimateSelectShape(engine::Ref<engine::SceneObject> selectedShape);
  engine::Routine AnimateSelectStick(engine::Ref<engine::SceneObject> selectedStick);
  engine::Routine AnimateSelectFlavor(engine::Ref<engine::SceneObject> selectedFlavor);
  // An item's flight to `to` (world), progress 0 to 1 over two seconds, the sparkles on it and
  // the vignette darkening over the first quarter; it grows toward `growTo` when given, and
  // SelectFlavor sounds while the progress is strictly inside `sound` when given.
  struct Flight {
    engine::Vec2 to;
    std::optional<engine::Vec2> growTo;
    std::optional<std::pair<float, float>> sound;
  };
  engine::Routine Fly(engine::Ref<engine::SceneObject> item, Flight flight);
  // Dresses the machine for `flavor` (1..12, 4 the magic one): the cream, the jar's label and
  // lettering, the sugar's colour, the cotton pictures and the stick's cotton body.
  void DressMachine(int flavor);
  void DressCottonPattern(int flavor, int shape);
  engine::Routine ShowMakeCottonGame();
  // The end of the shape and stick flights: a 0.5 s hold, holder and vignette fade from half to
  // nothing, screen `nextScreen` comes in, and a second later the item goes back home and the
  // screen it came from switches off. Taps come back on the reveal or only at the very end.
  engine::Routine HoldFadeAndRevealNext(engine::Ref<engine::SceneObject> item,
                                        engine::Ref<engine::SceneObject> parentOld, int nextScreen,
                                        bool releaseOnReveal);
  engine::Routine DelayTutorial();
  engine::Routine ShowBottomMenuDly();
  engine::Routine CaptureAndLoadNext();
  // The invisible "dummy" made under a screen's shelf while its arrival starts.
  static engine::SceneObject& MakeDummy(engine::SceneObject& parent);
};

}  // namespace game
