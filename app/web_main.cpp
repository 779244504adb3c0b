// The game in a web page. The page's address is the command line (web/index.html turns
// `?autoplay&seed=2&trace` into `--autoplay --seed 2 --trace /dev/console`); main() reads the
// saved files in from IndexedDB and only then starts the game, whose frames the browser then
// calls. The page tells the game of a new canvas size, the back gesture, a hidden page and a
// closing tab through the candy_* functions below.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/exit_status.h"
#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/platform/asset_manifest.h"
#include "engine/platform/assets.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/platform/web_page.h"
#include "engine/platform/window.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "game/shell/level_transition.h"

namespace {

// Written into the page's first package: the scenes whose files are all in it, one a line.
constexpr const char* kFirstScenesFile = "/packages/first-scenes";
// The trace path that means the browser's console.
constexpr const char* kConsoleTrace = "/dev/console";
// Where SDL keeps per-user files in a page (SDL_GetPrefPath): the folder kept in IndexedDB.
constexpr const char* kSavedFolder = "/libsdl";
// What a frame a child sees move may take with the rasters made in its spare time: short of
// the 33 ms of two frames at 60 Hz, with room for a raster that takes longer than foreseen.
constexpr double kFrameBudgetMs = 26.0;
// Under a closed, still curtain rasters are started until the frame has taken this long:
// frames there may be slow, not stuck.
constexpr double kClosedRasterMs = 30.0;
// Frames longer than this say where their time went (a slow one is over 33 ms).
constexpr double kPartsFromMs = 20.0;

// One page runs one game.
struct Page {
  app::Options options;
  std::unique_ptr<app::App> game;
  bool fast = false;     // frames back to back at the fixed step (tests)
  bool running = false;  // the loop is set
  bool hidden = false;
};
Page& ThePage() {
  static Page page;
  return page;
}

void Ended(int code) {
  Page& page = ThePage();
  emscripten_cancel_main_loop();
  page.running = false;
  std::fflush(nullptr);
  EM_ASM(
      {
        if (Module.candyEnded) Module.candyEnded($0);
      },
      code);
}

// Whether the curtain is fully closed and still: nothing a child sees moves under it, so the
// benchmark leaves such frames out of its count of slow ones (as the native one does).
bool CurtainClosedStill() {
  const auto* curtain = game::LevelTransition::Instance();
  const auto* a = curtain ? curtain->anim.Get() : nullptr;
  return a && a->IsInState("Closing") && a->normalizedTime() >= 1.0f;
}

void Frame() {
  Page& page = ThePage();
  const double start = emscripten_get_now();
  const bool closedBefore = CurtainClosedStill();
  const double waitedBefore = engine::PictureWaitMs();
  const int rastersBefore = engine::SvgRasterCount();
  const bool more = page.game->Frame();
  const double waited = engine::PictureWaitMs() - waitedBefore;
  const int rastersNow = engine::SvgRasterCount() - rastersBefore;
  const double idleFrom = emscripten_get_now();
  // Without worker threads the rasters frames stand in for and the art made ahead are made
  // here, one picture at a time, each where it is likely to fit the time left in the frame.
  // Under a closed, still curtain, where a child sees nothing move, every picture the scene
  // shows now is made (the first frame the curtain opens on a new scene would wait on them
  // all), then art for later while the frame is short of kClosedRasterMs.
  if (more && !page.fast) {
    const auto elapsed = [&] { return emscripten_get_now() - start; };
    // Closed over the whole frame: one whose curtain has just closed still showed it moving.
    if (closedBefore && CurtainClosedStill()) {
      if (auto* render = page.game->engine().GetSystem<engine::RenderSystem>())
        render->PrepareFrame(page.game->engine());
      while (engine::MakeOneWaitingRaster(1e30, false)) {
      }
      while (elapsed() < kClosedRasterMs && engine::MakeOneWaitingRaster()) {
      }
    } else {
      while (engine::MakeOneWaitingRaster(kFrameBudgetMs - elapsed())) {
      }
    }
  }
  const double idle = emscripten_get_now() - idleFrom;
  // The page keeps the figures the benchmark reads: the whole callback's time (the raster made
  // in it too), the memory, the curtain, and the scene when it changes.
  static std::string lastScene;
  const std::string& scene = page.game->engine().activeSceneName();
  const bool newScene = scene != lastScene;
  if (newScene) lastScene = scene;
  EM_ASM(
      {
        if (Module.candyFrame)
          Module.candyFrame($0, HEAP8.length, $1, $2 ? UTF8ToString($2) : null);
      },
      emscripten_get_now() - start, closedBefore && CurtainClosedStill(),
      newScene ? scene.c_str() : nullptr);
  // Where a slow frame's time went, for the benchmark to name its cause: waiting on rasters
  // asked for now (and how many were made then), rasters made ahead in the frame's spare
  // time, and whether a scene began.
  const double took = emscripten_get_now() - start;
  if (took > kPartsFromMs)
    EM_ASM(
        {
          const s = Module.candyStats;
          if (s) (s.parts = s.parts || []).push([ s.times.length - 1, $0, $1, $2, $3 ]);
        },
        waited, rastersNow, idle, newScene ? 1 : 0);
  if (!more) Ended(page.game->exitCode());
}

void Start(int storageOk) {
  Page& page = ThePage();
  (void)storageOk;  // without storage the preferences keep to memory; the page said so
  std::string error;
  page.game = std::make_unique<app::App>(page.options);
  if (!page.game->Init(error)) {
    std::fprintf(stderr, "cotton-candy: %s\n", error.c_str());
    Ended(app::ExitCode(app::ExitStatus::CannotStart));
    return;
  }
  // A fast run draws as a headless one does, only the pictures asked for (a storm of thousands
  // of events would otherwise spend its minutes drawing frames nobody looks at).
  if (page.fast)
    if (auto* render = page.game->engine().GetSystem<engine::RenderSystem>())
      render->SetDrawOnlyWhenNeeded(true);
  page.running = true;
  emscripten_set_main_loop(Frame, 0, false);
  // Back to back, as fast as the browser turns its event loop (a timer would wait 4 ms).
  if (page.fast) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  EM_ASM({
    if (Module.candyStarted) Module.candyStarted();
  });
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void candy_resize(int width, int height) {
  Page& page = ThePage();
  if (!page.game) return;
  if (auto* window = page.game->engine().GetSystem<engine::Window>())
    engine::web::ResizeWindow(*window, width, height);
}

// The phone's back gesture: the game's back key.
EMSCRIPTEN_KEEPALIVE void candy_back() {
  Page& page = ThePage();
  if (!page.running) return;
  if (auto* input = page.game->engine().GetSystem<engine::Input>()) input->PressBack();
}

// A hidden page stops its frames (its sound is stopped by the page) and goes on where it was.
EMSCRIPTEN_KEEPALIVE void candy_visible(int visible) {
  Page& page = ThePage();
  page.hidden = !visible;
  if (!page.running) return;
  if (visible)
    emscripten_resume_main_loop();
  else
    emscripten_pause_main_loop();
}

// The page's second package is unpacked: every scene can open now.
EMSCRIPTEN_KEEPALIVE void candy_assets_arrived() {
  engine::SetAssetsComing(false);
  // The whole asset list came with it: the launch checked the first package's files, the
  // rest are checked now, and a damaged one is named on the console as the launch names one.
  if (std::string bad = engine::CheckAssets(engine::AssetRoot()); !bad.empty())
    std::fprintf(stderr, "cotton-candy: %s\n", bad.c_str());
}

// The tab may be closing: what is not saved yet is saved now.
EMSCRIPTEN_KEEPALIVE void candy_pagehide() {
  Page& page = ThePage();
  if (page.game) {
    if (auto* prefs = page.game->engine().GetSystem<engine::Preferences>(); prefs && prefs->dirty())
      prefs->Save();
  }
  engine::web::SyncSavedFiles();
}

}  // extern "C"

int main(int argc, char** argv) {
  Page& page = ThePage();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--fast") {
      page.fast = true;
      continue;
    }
    args.push_back(a);
  }
  std::string error;
  if (!app::ParseOptions(args, page.options, error)) {
    std::fprintf(stderr, "cotton-candy: %s\n", error.c_str());
    std::fputs(app::UsageText().c_str(), stdout);
    Ended(app::ExitCode(app::ExitStatus::BadInput));
    return app::ExitCode(app::ExitStatus::BadInput);
  }
  if (page.options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    Ended(app::ExitCode(app::ExitStatus::Done));
    return app::ExitCode(app::ExitStatus::Done);
  }
  if (page.options.tracePath == kConsoleTrace) {
    page.options.tracePath.clear();
    engine::Trace::SetSink([](std::string_view line) {
      std::printf("%.*s\n", int(line.size()), line.data());
      std::fflush(stdout);
    });
  }
  if (page.fast && page.options.fixedStep <= 0) page.options.fixedStep = 1.0 / 60.0;
  if (page.options.width <= 0) {
    page.options.width =
        EM_ASM_INT({ return Module.candyCanvasSize ? Module.candyCanvasSize()[0] : 540; });
    page.options.height =
        EM_ASM_INT({ return Module.candyCanvasSize ? Module.candyCanvasSize()[1] : 960; });
  }
  // Until the page's second package is here, only the scenes the first one holds open at once.
  if (std::FILE* f = std::fopen(kFirstScenesFile, "r")) {
    std::vector<std::string> scenes;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      std::string name = line;
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      if (!name.empty()) scenes.push_back(name);
    }
    std::fclose(f);
    const bool restHere = EM_ASM_INT({ return Module.candyRestHere ? 1 : 0; });
    engine::SetAssetsComing(!restHere, std::move(scenes));
  }
  engine::web::MountSavedFiles(kSavedFolder, Start);
  return 0;
}
