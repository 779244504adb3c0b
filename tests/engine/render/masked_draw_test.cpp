// A raw image drawn through its mask on the GPU: the mask is sampled smoothly, a change to a
// block of it uploads only that block, and the masked picture is composed only after a change.
#include <gtest/gtest.h>

#include "engine/render/backend.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/ui/ui_world.h"

namespace {
using engine::Color;
using engine::Color32;
using ui_test::UiWorld;

struct MaskedScene {
  MaskedScene() : w(1080, 1920, true) {
    image = engine::MakeTexture(1080, 1920);
    for (int y = 0; y < 1920; ++y)
      for (int x = 0; x < 1080; ++x) image->SetPixel32(x, y, {250, 130, 190, 255});
    image->Upload();
    mask = engine::MakeTexture(400, 711, engine::TextureFormat::Alpha8);
    std::fill(mask->raw().begin(), mask->raw().end(), uint8_t(255));
    mask->Upload();
    w.camera->clearColor = Color::Hex(0x000000);
    auto& o = engine::CreateUIObject(*w.engine, "Cotton", w.canvas, engine::layout::Stretch());
    raw = &o.AddComponent<engine::RawImage>();
    raw->SetTexture(image);
    raw->material = std::make_shared<engine::Material>("_AlphaTex");
    raw->material->SetTexture("_AlphaTex", mask);
    w.Step();
  }
  engine::TextureRef Shot() { return w.render->CaptureScreen(*w.engine); }
  engine::render_detail::Backend& backend() { return w.render->backend(); }
  UiWorld w;
  engine::TextureRef image, mask;
  engine::RawImage* raw;
};

TEST(MaskedDraw, ABiteUploadsItsBlockAndComposesOnce) {
  MaskedScene s;
  if (s.w.render->rendererName() == "software") GTEST_SKIP() << "masks on the CPU there";
  s.Shot();
  const int composes = s.backend().composes();
  const uint64_t uploaded = s.backend().uploadedBytes();
  s.Shot();
  EXPECT_EQ(s.backend().composes(), composes) << "nothing changed, nothing composed";
  EXPECT_EQ(s.backend().uploadedBytes(), uploaded);

  // A hole of 128 x 128 mask pixels in the middle.
  auto m = s.mask->raw();
  for (int y = 300; y < 428; ++y)
    for (int x = 136; x < 264; ++x) m[size_t(y) * 400 + x] = 0;
  s.mask->UploadBlock(136, 300, 128, 128);
  auto shot = s.Shot();
  EXPECT_EQ(s.backend().composes(), composes + 1);
  EXPECT_EQ(s.backend().uploadedBytes() - uploaded, uint64_t(128 * 128)) << "one byte a mask pixel";
  // Mask pixel (200, 364) lies under screen pixel (540, 983).
  EXPECT_LE(shot->GetPixel32(540, 983).r, 2) << "the hole shows the black behind";
  EXPECT_NEAR(shot->GetPixel32(100, 100).r, 250, 2) << "untouched cotton";
  // Across the hole's edge the cotton fades over a few screen pixels instead of stepping.
  int between = 0;
  for (int x = 330; x < 380; ++x) {
    uint8_t r = shot->GetPixel32(x, 983).r;
    between += r > 20 && r < 230;
  }
  EXPECT_GE(between, 1) << "sampled smoothly";
  EXPECT_LE(between, 6);
}

TEST(MaskedDraw, TranslucentPlainQuadsBlend) {
  UiWorld w(1080, 1920, true);
  w.camera->clearColor = Color::Hex(0xffffff);
  w.AddImage("Veil", {0, 0}, {400, 400}, nullptr, Color::Hex(0x000000, 0.5f));
  w.Step();
  Color32 c = w.render->CaptureScreen(*w.engine)->GetPixel32(540, 960);
  EXPECT_NEAR(c.r, 128, 3) << "half black over white";
  EXPECT_EQ(c.a, 255);
}

}  // namespace
