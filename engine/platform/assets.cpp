#include "engine/platform/assets.h"

#include <SDL.h>

namespace engine {
namespace {
std::string& Root() {
  static std::string root = "assets";
  return root;
}
}  // namespace

void SetAssetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Root() = std::move(root);
}

const std::string& AssetRoot() { return Root(); }

std::string AssetPath(std::string_view relative) {
  std::string p = Root();
  p += '/';
  p += relative;
  return p;
}

bool AssetExists(std::string_view relative) {
  SDL_RWops* rw = SDL_RWFromFile(AssetPath(relative).c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

bool ReadAsset(std::string_view relative, std::string& out) {
  out.clear();
  SDL_RWops* rw = SDL_RWFromFile(AssetPath(relative).c_str(), "rb");
  if (!rw) return false;
  Sint64 size = SDL_RWsize(rw);
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    size_t got = SDL_RWread(rw, out.data(), 1, out.size());
    out.resize(got);
  } else {
    char buf[4096];
    size_t n;
    while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.append(buf, n);
  }
  SDL_RWclose(rw);
  return true;
}

}  // namespace engine

namespace engine {
namespace {
std::string& FirstError() {
  static std::string error;
  return error;
}
}  // namespace
void RecordAssetError(std::string message) {
  if (FirstError().empty()) FirstError() = std::move(message);
}
bool HasAssetError() { return !FirstError().empty(); }
std::string TakeAssetError() {
  std::string e = std::move(FirstError());
  FirstError().clear();
  return e;
}
}  // namespace engine
