#include "engine/render/render_system.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/files.h"
#include "engine/platform/screen.h"
#include "engine/render/backend.h"
#include "engine/render/draw_walk.h"
#include "engine/render/picture.h"

namespace engine {

// A frame, pass by pass (Render and DrawScreen, below):
//   1. prepare    every picture the cameras will show asks for its raster, so that new rasters
//                 are made side by side on the picture workers before the first is drawn;
//   2. clear      the lowest camera's colour over the whole picture (it waits for the first
//                 draw, which an opaque background makes it skip);
//   3. cameras    lowest depth first, each over its viewport, its objects in walk order; the
//                 quads are gathered and drawn at the end, only where they differ from the
//                 last frame's when few do (FrameDamage in overdraw.h);
//   4. hand-over  the window's back buffer is shown; headless, the queue goes to the driver;
//   5. later      once a first frame is out, art kept for later and window copies start.
// Captures and screenshots run passes 1-3 into the screen picture; a camera with a target runs
// them into its target, cleared to transparent (DrawCamera).

namespace {
// Draws one camera, or with `prepare` only starts the rasters its pictures will want.
int DrawOne(Engine& engine, render_detail::Backend& backend, const Camera& cam, int order,
            int targetHeight, bool prepare = false);
}  // namespace

void RenderSystem::Render(Engine& engine) {
  if (!ok()) return;
  const bool draw = (!def_.headless && !onlyWhenNeeded_) || def_.drawEveryFrame || frameRequested_;
  frameRequested_ = false;
  if (draw) {
    // Straight into the window: a screen-sized picture copied over would cost two more
    // full-screen passes, which a software rasterizer feels.
    const bool toWindow = !def_.headless;
    DrawScreen(engine, toWindow);  // 1-3
    // 4. hand-over
    if (toWindow)
      backend_->PresentWindow();
    else if (drainHeadless_)
      backend_->Drain();
  }
  // 5. later. The first scene's pictures keep SDL's storage, and the first frame does not wait for
  // the copies' program; a headless run that never draws never needs the art kept for later.
  if (framesDrawn_ > 0) StartLaterRasters();
  // Once a window shows its first whole frame, no frame waits on a rasterizer again.
  if (framesDrawn_ > 0 && !def_.headless) AllowStandInRasters(true);
  if (framesDrawn_ > 0 && !def_.headless && !copiesAsked_) {
    copiesAsked_ = true;
    backend_->EnableWindowCopies();
  }
}

void RenderSystem::DrawScreen(Engine& engine, bool toWindow) {
  Screen* s = engine.GetSystem<Screen>();
  const int w = s ? s->width() : 1080, h = s ? s->height() : 1920;
  RenderTarget* screen = toWindow ? nullptr : &backend_->ScreenTarget(w, h);
  auto begin = [&](const Rect& vp, std::optional<Color> clear) {
    if (screen)
      backend_->Begin(*screen, vp, clear);
    else
      backend_->BeginWindow(w, h, vp, clear);
  };
  const auto cams = ScreenCameras(engine);
  // 1. prepare
  for (size_t i = 0; i < cams.size(); ++i) DrawOne(engine, *backend_, *cams[i], int(i), h, true);
  // 2. clear
  const Color clear = cams.empty() ? Color::Black() : cams[0]->clearColor;
  begin({0, 0, float(w), float(h)}, clear);
  // 3. cameras
  backend_->StartFrame(screen, clear);
  int quads = 0;
  for (size_t i = 0; i < cams.size(); ++i) {
    begin(cams[i]->viewportPixels(), std::nullopt);
    quads += DrawOne(engine, *backend_, *cams[i], int(i), h);
  }
  backend_->EndFrame();
  quadsLastFrame_ = quads;
  ++framesDrawn_;
}

RenderSystem::RenderSystem(const RenderDef& def) : def_(def) {
  backend_ = std::make_unique<render_detail::Backend>();
  if (!def.openLater) Open();
}

bool RenderSystem::Open(SDL_Window* window) {
  if (opened_) return ok();
  opened_ = true;
  if (window) def_.window = window;
  window = def_.window;
  if (!window) {
    // Without a window of the app's, draw off screen; the window only carries the renderer.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
#if !defined(__EMSCRIPTEN__)
      // (A page has its canvas, drawn through WebGL as the game draws there; SDL's off-screen
      // driver would leave it to the software renderer.)
      if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start video: ") + SDL_GetError();
        return false;
      }
      ownsVideo_ = true;
    }
    window = SDL_CreateWindow("render", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) {
      error_ = std::string("cannot open an off-screen window: ") + SDL_GetError();
      return false;
    }
    ownWindow_ = window;
    def_.headless = true;
  }
  bool vsync = def_.vsync && !def_.headless;
  bool software = def_.forceSoftware;
#if defined(__EMSCRIPTEN__)
  // A page's canvas holds one WebGL context: a second renderer beside a live one draws in
  // software, or closing either would leave the other with no context.
  static int livePageRenderers = 0;
  if (livePageRenderers > 0) software = true;
  if (!software) {
    ++livePageRenderers;
    onCanvas_ = &livePageRenderers;
  }
#endif
  return backend_->Open(window, vsync, software, error_);
}

RenderSystem::~RenderSystem() {
  StopPictureWorkers();
  backend_.reset();
#if defined(__EMSCRIPTEN__)
  if (onCanvas_) --*onCanvas_;
#endif
  if (ownWindow_) SDL_DestroyWindow(ownWindow_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool RenderSystem::ok() const {
  return backend_ && backend_->renderer();
}

std::string RenderSystem::rendererName() const {
  return ok() ? backend_->name() : "none";
}

void RenderSystem::SceneLoaded(Engine&) {
  if (ReleaseUnusedRasters() > 0 && ok()) backend_->LetGoOfDestroyed();
}

namespace {
// The pixel rectangle around a world rectangle.
Rect PixelBounds(const Affine& view, const Rect& world) {
  const Vec2 c[4] = {view.Apply(world.min()), view.Apply({world.x + world.w, world.y}),
                     view.Apply(world.max()), view.Apply({world.x, world.y + world.h})};
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

int DrawOne(Engine& engine, render_detail::Backend& backend, const Camera& cam, int order,
            int targetHeight, bool prepare) {
  DrawContext ctx(backend, &cam, cam.WorldToPixels(), targetHeight);
  // The clip of the subtree being drawn: set when it changes, so only a clipper's subtree
  // pays for it, and put back to the viewport after.
  std::optional<Rect> clip;
  bool clipShows = true;
  WalkCamera(engine, cam, order, [&](SceneObject& o, const WalkState& st) {
    if (!prepare && st.clip != clip) {
      clip = st.clip;
      if (clip) {
        Rect px = PixelBounds(ctx.view(), *clip);
        clipShows = backend.SetClip(&px);
      } else {
        clipShows = backend.SetClip(nullptr);
      }
    }
    if (!clipShows) return;
    ctx.SetAlpha(st.alpha);
    for (auto& c : o.components())
      if (auto* g = ComponentCast<Graphic>(c.get()))
        if (g->enabled()) prepare ? g->Prepare(ctx) : g->Draw(ctx);
  });
  if (prepare) return 0;
  if (clip) backend.SetClip(nullptr);
  backend.EndCamera();
  return ctx.quadCount();
}
}  // namespace

void RenderSystem::PrepareFrame(Engine& engine) {
  Screen* s = engine.GetSystem<Screen>();
  auto cams = ScreenCameras(engine);
  for (size_t i = 0; i < cams.size(); ++i)
    DrawOne(engine, *backend_, *cams[i], int(i), s ? s->height() : 1920, true);
}

void RenderSystem::PrepareCamera(Engine& engine, Camera& camera) {
  const RenderTargetRef& target = camera.target();
  Screen* s = engine.GetSystem<Screen>();
  DrawOne(engine, *backend_, camera, 0, target ? target->height() : s ? s->height() : 1920, true);
}

bool RenderSystem::DrawCamera(Engine& engine, Camera& camera) {
  if (!ok()) return false;
  const RenderTargetRef& target = camera.target();
  if (!target) {
    RequestFrame();
    return true;
  }
  // What a capture reads back stays: it waits for the exact rasters.
  ExactRasters exact;
  DrawOne(engine, *backend_, camera, 0, target->height(), true);
  backend_->Begin(*target, camera.viewportPixels(), Color::Clear());
  quadsLastFrame_ = DrawOne(engine, *backend_, camera, 0, target->height());
  return true;
}

TextureRef RenderSystem::CaptureScreen(Engine& engine) {
  if (!ok()) return nullptr;
  ExactRasters exact;
  DrawScreen(engine, false);
  Screen* s = engine.GetSystem<Screen>();
  int w = s ? s->width() : 1080, h = s ? s->height() : 1920;
  auto tex = MakeTexture(w, h);
  if (!backend_->ScreenTarget(w, h).ReadPixels(0, 0, w, h, *tex, 0, 0)) return nullptr;
  return tex;
}

void RenderSystem::WaitIdle(Engine& engine) {
  if (!ok()) return;
  Screen* s = engine.GetSystem<Screen>();
  std::vector<uint8_t> pixel;
  backend_->Read(backend_->ScreenTarget(s ? s->width() : 1080, s ? s->height() : 1920), 0, 0, 1, 1,
                 pixel);
}

bool RenderSystem::SaveScreenshot(Engine& engine, const std::string& path) {
  TextureRef shot = CaptureScreen(engine);
  return shot && WritePng(*shot, path);
}

namespace {
// SDL_image's own file writer reports success even when the disk is full, so the PNG is made
// in memory and written here, where every write and the close are checked.
size_t AppendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  static_cast<std::string*>(rw->hidden.unknown.data1)
      ->append(static_cast<const char*>(data), size * count);
  return count;
}
Sint64 StringSize(SDL_RWops* rw) {
  return Sint64(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 StringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only "where am I" is asked while writing; the PNG is written front to back.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return StringSize(rw);
  return SDL_SetError("a PNG in memory is written front to back");
}
size_t NoRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}
int FreeRw(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool RenderSystem::WritePng(const Texture& t, const std::string& path) {
  if (t.format() != TextureFormat::RGBA32) {
    Log("render", "WritePng: only RGBA32 textures are written");
    return false;
  }
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, t.width(), t.height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log("render", "cannot write '" + path + "': " + SDL_GetError());
    return false;
  }
  auto raw = t.raw();
  for (int row = 0; row < t.height(); ++row)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(row) * s->pitch,
                &raw[size_t(t.height() - 1 - row) * t.width() * 4], size_t(t.width()) * 4);
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  int rc = -1;
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = StringSize;
    rw->seek = StringSeek;
    rw->read = NoRead;
    rw->write = AppendToString;
    rw->close = FreeRw;
    rc = IMG_SavePNG_RW(s, rw, /*freedst=*/1);
  }
  SDL_FreeSurface(s);
  std::string why;
  if (rc != 0 || png.empty()) {
    Log("render", "cannot write '" + path + "': " + IMG_GetError());
    return false;
  }
  // Replaced whole, never written through a link: a picture cut short by a full disk is worse
  // than none, as it looks like a result.
  if (!ReplaceFile(path, {png}, why, {.sync = false})) {
    Log("render", "cannot write '" + path + "': " + why);
    return false;
  }
  return true;
}

}  // namespace engine
