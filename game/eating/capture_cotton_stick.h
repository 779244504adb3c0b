// The capture of the finished candy: the cotton with the pieces on it, and the toys alone, each
// drawn once by the capture camera from the capture canvas into a texture that outlives the
// workshop. The eating scene shows the first through its bite mask and the second untouched.
//
// The capture canvas stands elsewhere in the world and only the capture camera draws it; each
// step copies what it needs there, at the place it has on the workshop canvas, draws, reads
// the pixels back (row 0 at the bottom, as pointer positions) and keeps the texture.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

class CottonStick;
class DecorationsMenuScript;

class CaptureCottonStickImg : public engine::Component {
 public:
  // The cotton and the pieces on the candy; the toy pieces alone. Replaced by every capture,
  // and kept by the running engine for the eating scene.
  static engine::TextureRef& cottonStickFinished() { return Captures().cottonStickFinished; }
  static engine::TextureRef& cottonStickToys() { return Captures().cottonStickToys; }

  engine::Ref<engine::Camera> camera2;  // draws the capture canvas only, on demand
  engine::Ref<engine::Canvas> canvas1;  // the workshop canvas
  engine::Ref<engine::Canvas> canvas2;  // children "Cotton", "DecorationsHolder", "ToysHolder"
  engine::Ref<engine::RectTransform> RTDecorationHolder;  // the workshop's decorations holder

  void Screenshot1();
  void Screenshot2();
  // The workshop's hand-over, after the captures: the pictures of the background, bow and bag
  // on show in `menu` and of the chosen stick on `stick`, and where the stick, bag and bow
  // stand. Either may be absent; its pictures are then left as they were.
  void HandOverPictures(const DecorationsMenuScript* menu, const CottonStick* stick);

 private:
  // Draws the capture canvas once into a texture of the capture camera's pixel size.
  engine::TextureRef Shoot(int which);

  struct Captured {
    engine::TextureRef cottonStickFinished, cottonStickToys;
  };
  static Captured& Captures() { return engine::Engine::Current().Local<Captured>(); }
};

// Whether an object is a placed decoration piece (every copy of the template is named so).
bool IsDecorationPiece(const engine::SceneObject& object);

}  // namespace game
