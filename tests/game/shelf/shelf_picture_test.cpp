// The picture a finished candy leaves on the shelf: one for a whole road (the replay of the same
// candy adds none), and it shows what the eating scene shows just after the unwrapping, framed
// about the candy. Needs a shelf that keeps pictures; where it keeps nothing the case skips.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/trace.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "game/eating/eat_cotton.h"
#include "game/scenes/capture_parts.h"
#include "game/shelf/shelf_shot.h"
#include "game/shelf/shelf_store.h"
#include "tests/support/game_fixture.h"

namespace {
using testing_support::GameTest;

class ShelfPicture : public GameTest {};

TEST_F(ShelfPicture, AWholeRoadLeavesOnePictureAsTheCandyShowsUnwrapped) {
  std::vector<std::string> trace;
  auto sink = engine::Trace::SetSink([&](std::string_view l) {
    if (l.find(R"("event":"shelf")") != std::string_view::npos) trace.emplace_back(l);
  });
  Launch({.extraArgs = {"--autoplay", "--seed", "2"}});
  // Just after the unwrapping: what the child sees before the first bite.
  engine::TextureRef unwrapped;
  for (int i = 0; i < 60 * 240 && !e().quitRequested(); ++i) {
    h->Step();
    if (unwrapped) continue;
    auto* eat = e().FindObjectOfType<game::GamepalyEatCotton>();
    if (eat && eat->bEnableEat)
      unwrapped = e().GetSystem<engine::RenderSystem>()->CaptureScreen(e());
  }
  engine::Trace::SetSink(sink);
  ASSERT_TRUE(e().quitRequested()) << "the road ends by itself";
  ASSERT_TRUE(unwrapped);
  game::ShelfStore& store = game::ShelfOf(e());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (store.busy() && std::chrono::steady_clock::now() < until) {
    h->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::vector<std::string> names = store.Names();
  if (names.empty()) GTEST_SKIP() << "this shelf keeps no pictures yet";
  ASSERT_EQ(names.size(), 1u) << "one candy, one picture, though it was eaten twice";
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const std::string& l) {
                            return l.find(R"("action":"saved","count":1})") != std::string::npos;
                          }),
            1);
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const std::string& l) {
                            return l.find(R"("action":"skipped")") != std::string::npos;
                          }),
            0);

  game::ShelfImage picture;
  std::string why;
  ASSERT_TRUE(store.Load(names[0], picture, why)) << why;
  ASSERT_EQ(picture.width, game::ShelfShot::kWidth);
  ASSERT_EQ(picture.height, game::ShelfShot::kHeight);

  // The frame on the screen: 3:4 about the candy, as much closer as the eating scene is.
  const auto* screen = e().GetSystem<engine::Screen>();
  const float px = float(screen->height()) / 1920;  // pixels per canvas unit
  const float closeUp = game::scenes::CandyCloseUp(screen->aspect());
  const float frameH = 1120 * closeUp * px, frameW = frameH * 0.75f;
  const float left = screen->width() * 0.5f - frameW / 2;
  const float top = screen->height() * 0.5f - 200 * closeUp * px + frameH / 2;
  long total = 0, far = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const int sx = int(left + (x + 0.5f) * frameW / picture.width);
      const int sy = int(top - (y + 0.5f) * frameH / picture.height);
      const engine::Color32 s = unwrapped->GetPixel32(sx, sy);
      const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
      const int d = std::abs(p[0] - s.r) + std::abs(p[1] - s.g) + std::abs(p[2] - s.b);
      total += d;
      if (d > 90) ++far;
    }
  const double pixels = double(picture.width) * picture.height;
  EXPECT_LT(total / pixels, 12) << "on average within a few levels";
  EXPECT_LT(far / pixels, 0.03) << "only edges differ much, from the scaling";
}

}  // namespace
