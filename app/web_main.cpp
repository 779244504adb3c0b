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
// Spare time in a frame below which no waiting raster is started (a raster takes a few ms).
constexpr double kRasterSpareMs = 6.0;
// The same under a closed, still curtain: frames there may be slow, not stuck.
constexpr double kClosedRasterMs = 30.0;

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
  const bool more = page.game->Frame();
  // Without worker threads the art made ahead is made here, one picture at a time, while the
  // frame has time to spare; under a closed, still curtain, where a child sees nothing move,
  // as many as fit in a frame that is still short of a hitch the page would feel.
  if (more && !page.fast) {
    const bool closed = CurtainClosedStill();
    const double spare = closed ? kClosedRasterMs : kRasterSpareMs;
    while (emscripten_get_now() - start < spare && engine::MakeOneWaitingRaster() && closed) {
    }
  }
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
