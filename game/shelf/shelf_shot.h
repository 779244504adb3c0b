// The shelf's picture of a finished candy: the eating scene as it shows the candy just after
// unwrapping (background, stick, cotton with its pieces, bag, toys, bow), framed about the
// candy at kWidth x kHeight and handed to the shelf.
//
// The scene's own pictures are copied onto a small canvas of the shot's own, which an on-demand
// camera draws into a render target as sharp as the screen (so it draws the rasters the scene
// has made already): one draw in one frame, read back a band a frame over the next few and
// scaled to the picture in two more, while the curtain still hides the scene; the encoding is
// the shelf's worker's.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace game {

class ShelfShot : public engine::Component {
 public:
  static constexpr int kWidth = 540, kHeight = 720;
  static constexpr int kBands = 4;        // read back one a frame
  static constexpr int kScaleSlices = 2;  // scaled to the picture one a frame
  // Frames from the draw to the hand-over to the shelf, both counted.
  static constexpr int kShotFrames = 1 + kBands + kScaleSlices;
  // Seconds after the scene starts: the rasters are made and the mask is on the cotton by then,
  // and the curtain still hides the scene.
  static constexpr double kShootAfter = 0.6;

  engine::Ref<engine::Camera> camera;      // on demand; draws `canvas` only
  engine::Ref<engine::Canvas> canvas;      // the shot's canvas, as tall as the frame in units
  engine::Ref<engine::SceneObject> stage;  // on `canvas`, as big as the scene's canvas
  engine::Ref<engine::Canvas> sceneCanvas;
  // The scene's pictures, back to front, copied onto the stage as they stand.
  std::vector<engine::Ref<engine::SceneObject>> pictures;
  // The middle of the frame on the scene's canvas, in canvas units from its middle.
  engine::Vec2 frameCentre{0, 0};

  // Called once the scene shows the captured candy: takes its picture soon, unless this capture
  // is on the shelf already (Replay eats the same candy again).
  void TakeIfNew();
  // How many pictures the running engine's shots have handed to the shelf.
  static int Taken();

  // Draws the stage and reads it back at once, as straight RGBA with rows top to bottom; false
  // when nothing could be drawn (tests).
  bool Shoot(std::vector<uint8_t>& rgba);

 protected:
  void Awake() override;

 private:
  engine::Routine ShootLater();
  // The scene's pictures copied onto the stage, and their rasters started.
  void Arrange();
  // The render target as many pixels a canvas unit as the screen.
  void Aim();
  bool ReadBand(int band);
  void ScaleRows(std::vector<uint8_t>& rgba, int fromRow, int toRow) const;
  engine::RenderTargetRef target_;
  engine::TextureRef readBack_;
};

}  // namespace game
