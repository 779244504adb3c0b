// The GPU copies of textures and render targets: made at first use, brought up to date at a
// draw after an upload (a block, or the whole picture), and freed with their picture or their
// renderer. Internal to engine/render: it includes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/gl_copy.h"
#include "engine/render/texel_scan.h"
#include "engine/render/texture.h"

namespace engine {
class RenderTarget;
}

namespace engine::render_detail {

class Backend;

struct GpuTexture {
  SDL_Texture* texture = nullptr;
  Backend* owner = nullptr;
  uint64_t version = 0;   // the upload the storage holds (0: none yet)
  uint64_t serial = 0;    // told apart from every storage made before, at any address
  uint64_t gathered = 0;  // the last frame that gathered a draw of it
  Outline outline;
  TileMap tiles;                // found with the outline
  uint64_t outlineVersion = 0;  // the upload the outline was found for (0: none yet)
  bool opaque = false;          // every texel has full alpha (as of the last upload)
  // Texels that all have full alpha: a draw of them at full alpha hides whatever lies under.
  TexelBlock solid;
  // The modes set on `texture` now (a submit sets those of its batch).
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  // Stored top row first in BGRA for window copies: texture coordinates count v from the top.
  bool topFirst = false;
};

struct GpuTarget {
  SDL_Texture* texture = nullptr;
  Backend* owner = nullptr;
  bool drawn = false;
  uint64_t version = 0;   // of what is drawn in it, unique in the run (0: not yet told)
  uint64_t gathered = 0;  // the last frame that gathered a draw of it
};

class GpuStorage {
 public:
  // Storage made here names `owner`, which the pictures' destructors ask to forget it; opaque
  // pictures go up top first for `copy` while it copies.
  GpuStorage(Backend* owner, GlCopy* copy) : owner_(owner), copy_(copy) {}
  GpuStorage(const GpuStorage&) = delete;
  GpuStorage& operator=(const GpuStorage&) = delete;

  void Open(SDL_Renderer* renderer) { renderer_ = renderer; }
  // Frees every copy still held; before the renderer goes.
  void Close();

  // The storage of `texture` in this renderer, made if need be (storage of another renderer
  // is let go first); nullptr: SDL could not make it. Its pixels come with Upload.
  GpuTexture* Store(Texture& texture);
  // Whether the storage lags the texture's pixels.
  static bool Stale(const Texture& texture, const GpuTexture& g) {
    return g.version != texture.uploadVersion();
  }
  // Brings `g` up to the texture's pixels (only the pending block, if one is), and what the
  // draws learn from them. Draws queued with the texture must have been handed on.
  void Upload(Texture& texture, GpuTexture& g);
  // The storage of a target, made if need be (of a spare one of its size, if any).
  SDL_Texture* Bind(RenderTarget& target);
  // Let go of the storage. Draws queued with it must have been handed on.
  void Forget(Texture& texture);
  void Forget(RenderTarget& target);

  // Bytes copied to the GPU for textures since the start.
  uint64_t uploadedBytes() const { return uploadedBytes_; }

 private:
  void UploadRect(const Texture& t, SDL_Texture* texture, int x, int y, int w, int h);
  // Uploads into top-first storage, making it when `fresh` (and `g.opaque`); false: not
  // stored that way.
  bool UploadTopFirst(const Texture& t, GpuTexture& g, bool fresh, int x, int y, int w, int h);

  Backend* owner_;
  GlCopy* copy_;
  SDL_Renderer* renderer_ = nullptr;
  std::unordered_set<Texture*> textures_;
  std::unordered_set<RenderTarget*> targets_;
  // GPU storage of targets that were let go, kept for the next target of the same size: a
  // capture per frame would otherwise make and fault in a full-screen buffer every time.
  std::vector<SDL_Texture*> spareTargets_;
  std::vector<uint8_t> staging_;
  uint64_t uploadedBytes_ = 0;
};

// A texture (row 0 at the bottom) with the pixels of a surface (row 0 at the top).
TextureRef TextureFromSurface(SDL_Surface* surface);

// Called by the destructors of textures and targets.
void Release(Texture& texture);
void Release(RenderTarget& target);

}  // namespace engine::render_detail
