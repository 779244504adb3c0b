// The SDL_Renderer backend behind the renderer. Internal to engine/render: it includes SDL.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/graphic.h"
#include "engine/render/texture.h"

namespace engine {
class RenderTarget;
}

namespace engine::render_detail {

struct GpuTexture {
  SDL_Texture* texture = nullptr;
  Backend* owner = nullptr;
  uint64_t version = 0;
};

struct GpuTarget {
  SDL_Texture* texture = nullptr;
  Backend* owner = nullptr;
  bool drawn = false;
};

class Backend {
 public:
  Backend() = default;
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // The backend that draws now (the last one opened), or nullptr.
  static Backend* Current();

  bool Open(SDL_Window* window, bool vsync, bool software, std::string& error);
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  std::string name() const;

  // ---- Resources ------------------------------------------------------------------------
  SDL_Texture* Bind(Texture& texture);
  SDL_Texture* Bind(RenderTarget& target);
  void Forget(Texture& texture);
  void Forget(RenderTarget& target);
  // The picture of the main view, of the given size (made or remade as needed).
  RenderTarget& ScreenTarget(int width, int height);

  // ---- Drawing ----------------------------------------------------------------------------
  // Starts drawing into `target`, clipped to the viewport (pixels, y from the bottom), which
  // is first cleared to `clear` if given.
  void Begin(RenderTarget& target, const Rect& viewportPx, std::optional<Color> clear);
  // One quad: corners in target pixels (y up), in the order of `uv` corners (ll, lr, ur, ul).
  void Quad(Texture* texture, const Vec2 corners[4], const Rect& uv, Color tint);
  void Flush();
  int quads() const { return quads_; }
  void ResetQuadCount() { quads_ = 0; }

  // Reads a block (y from the bottom) of a drawn target as top-first RGBA rows.
  bool Read(RenderTarget& target, int x, int y, int w, int h, std::vector<uint8_t>& topFirst);
  // Copies the screen target to the window and shows it.
  void Present(RenderTarget& screen);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderTarget> screen_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  int targetHeight_ = 0;
  int quads_ = 0;
  std::unordered_set<Texture*> textures_;
  std::unordered_set<RenderTarget*> targets_;
  std::vector<uint8_t> staging_;
};

// A texture (row 0 at the bottom) with the pixels of a surface (row 0 at the top).
TextureRef TextureFromSurface(SDL_Surface* surface);

// Called by the destructors of textures and targets.
void Release(Texture& texture);
void Release(RenderTarget& target);

}  // namespace engine::render_detail
