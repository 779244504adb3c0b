// The candy shelf's budgets, headless at 1080 x 1920 drawing every frame (so each frame costs
// what a child's screen costs):
//
//   shelf_shot_frame         the slowest of the frames that draw, read back and scale the
//                            candy's picture for the shelf, over the median of the 60 frames
//                            around them (`--autoplay --seed 2`, the first meal)
//   shelf_open_first_frame   opening a shelf of 60 pictures: the slowest of the frame of the
//                            tap and the two after it, over the median home-screen frame
//   shelf_memory_60          resident memory with the shelf of 60 open, every thumbnail made
//                            (scrolled to the bottom) and one picture shown large, over the
//                            home screen's before the shelf was opened
//
// The shelf's own pictures are the store's to keep; where it keeps none, the budgets measure an
// emptier shelf and say so on stderr. Each is measured a few times, in fresh runs, and the best
// run counts: the machine's other work lands on single frames.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/support/budget.h"
#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/shelf/shelf_menu.h"
#include "game/shelf/shelf_shot.h"
#include "game/shelf/shelf_store.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

app::Options Headless(const fs::path& work) {
  app::Options o;
  o.headless = true;
  o.drawEveryFrame = true;
  o.width = 1080;
  o.height = 1920;
  o.fixedStep = 1.0 / 60;
  o.seed = 2;
  o.prefsPath = (work / "prefs.json").string();
  return o;
}

double TimedFrame(app::App& game) {
  const auto start = Clock::now();
  game.Frame();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The robot's road to its first meal.
bool ShotFrame(const fs::path& work) {
  app::Options o = Headless(work);
  o.autoplay = true;
  app::App game(o);
  std::string error;
  if (!game.Init(error)) {
    std::fprintf(stderr, "bench_shelf: %s\n", error.c_str());
    return false;
  }
  std::vector<double> ms;
  int shotAt = -1;
  for (int i = 0; i < 60 * 200; ++i) {
    const int before = game::ShelfShot::Taken();
    ms.push_back(TimedFrame(game));
    if (shotAt < 0 && game::ShelfShot::Taken() != before) shotAt = int(ms.size()) - 1;
    if (shotAt >= 0 && int(ms.size()) > shotAt + 30) break;
  }
  if (shotAt < 30 + game::ShelfShot::kShotFrames) {
    std::fprintf(stderr, "bench_shelf: the road took no picture for the shelf\n");
    return false;
  }
  // The shot's frames: its draw, its read-back a band a frame and its scaling, to the hand-over.
  const int from = shotAt - (game::ShelfShot::kShotFrames - 1);
  std::vector<double> around(ms.begin() + from - 30, ms.begin() + from);
  around.insert(around.end(), ms.begin() + shotAt + 1, ms.end());
  const double worst = *std::max_element(ms.begin() + from, ms.begin() + shotAt + 1);
  bench::Note("shelf_shot_frame_ms", worst, "ms");
  // Which step costs what: the draw, each band of the read-back, each slice of the scaling.
  for (int i = from; i <= shotAt; ++i)
    bench::Note("shelf_shot_step_" + std::to_string(i - from) + "_ms", ms[size_t(i)], "ms");
  bench::Note("shelf_shot_frames_around_median_ms", Median(around), "ms");
  bench::Record("shelf_shot_frame", worst / Median(around), "x", 1.5);
  return true;
}

bool OpenShelfOf60(const fs::path& work, bool fill) {
  app::Options o = Headless(work);
  o.firstScene = "HomeScene";
  app::App game(o);
  std::string error;
  if (!game.Init(error)) {
    std::fprintf(stderr, "bench_shelf: %s\n", error.c_str());
    return false;
  }
  engine::Engine& e = game.engine();
  game::ShelfStore& store = game::ShelfOf(e);
  // Sixty candies' worth, each of its own colour (the first run; the others find them).
  for (int i = 0; fill && i < 60; ++i) {
    game::ShelfImage image{.width = game::ShelfShot::kWidth, .height = game::ShelfShot::kHeight};
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    for (size_t p = 0; p < image.rgba.size(); p += 4) {
      image.rgba[p] = uint8_t(i * 4);
      image.rgba[p + 1] = uint8_t((p / 4) % 251);
      image.rgba[p + 2] = uint8_t(250 - i * 4);
      image.rgba[p + 3] = 255;
    }
    store.Save(std::move(image));
  }
  const auto until = Clock::now() + std::chrono::seconds(120);
  while (store.busy() && Clock::now() < until) game.Frame();
  for (int i = 0; i < 120; ++i) game.Frame();  // the home screen settles
  const size_t kept = store.Names().size();
  if (kept < 60) std::fprintf(stderr, "bench_shelf: the shelf keeps %zu pictures, not 60\n", kept);
  bench::Note("shelf_pictures", double(kept), "pictures");

  std::vector<double> home;
  for (int i = 0; i < 60; ++i) home.push_back(TimedFrame(game));
  const double homeRss = bench::ResidentMiB();

  engine::SceneObject* button = e.Find("ButtonShelf");
  engine::Camera* cam = engine::Camera::Main();
  if (!button || !cam) {
    std::fprintf(stderr, "bench_shelf: no shelf button on the home screen\n");
    return false;
  }
  const auto* rt = button->GetComponent<engine::RectTransform>();
  const engine::Vec2 at = cam->WorldToScreen(button->TransformPoint(rt->rect().center()));
  auto* input = e.GetSystem<engine::Input>();
  input->PressPointer(at);
  game.Frame();
  input->ReleasePointer(at);
  double first = 0;
  for (int i = 0; i < 3; ++i) first = std::max(first, TimedFrame(game));
  bench::Note("shelf_home_frame_median_ms", Median(home), "ms");
  bench::Note("shelf_open_first_frame_ms", first, "ms");
  bench::Record("shelf_open_first_frame", first / Median(home), "x", 2);

  // Every thumbnail made, and one picture large.
  engine::SceneObject* panel = e.FindPath("Canvas/PopUps/PopUpShelf");
  auto* shelf = panel ? panel->GetComponent<game::ShelfMenu>() : nullptr;
  auto* view = shelf ? shelf->scroll.Get() : nullptr;
  if (!shelf || !view) {
    std::fprintf(stderr, "bench_shelf: the shelf did not open\n");
    return false;
  }
  for (int step = 0; step <= 20; ++step) {
    view->SetNormalizedPosition(float(step) / 20);
    for (int i = 0; i < 20; ++i) game.Frame();
  }
  shelf->ShowPicture(0);
  for (int i = 0; i < 60; ++i) game.Frame();
  bench::Note("shelf_thumbnails_made", shelf->thumbnailsMade(), "thumbnails");
  // The first run only: later ones find the memory the runs before let go and do not grow.
  if (fill) bench::Record("shelf_memory_60", bench::ResidentMiB() - homeRss, "MiB", 20);
  return true;
}

}  // namespace

int main() {
  const fs::path work =
      fs::temp_directory_path() / ("candy_bench_shelf_" + std::to_string(getpid()));
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::error_code ec;
  fs::create_directories(work / "shot", ec);
  fs::create_directories(work / "open", ec);
  bool ok = true;
  for (int run = 0; ok && run < 2; ++run) ok = ShotFrame(work / "shot");
  for (int run = 0; ok && run < 3; ++run) ok = OpenShelfOf60(work / "open", run == 0);
  fs::remove_all(work, ec);
  bench::PrintBudgets();
  return ok ? 0 : 1;
}
