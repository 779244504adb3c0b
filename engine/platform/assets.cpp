#include "engine/platform/assets.h"

#include <SDL.h>
#include <sys/stat.h>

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

const std::string& AssetRoot() {
  return Root();
}

std::string AssetPath(std::string_view relative) {
  std::string p = Root();
  p += '/';
  p += relative;
  return p;
}

bool AssetExists(std::string_view relative) {
  const std::string path = AssetPath(relative);
#if !defined(__ANDROID__)
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
#endif
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

namespace {
// A folder at an asset path would read as a huge size and a FIFO would never end: anything
// but a regular file is an asset error naming it.
bool IsReadableKind(const std::string& path) {
#if !defined(__ANDROID__)
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
    return true;  // missing: the caller says
  RecordAssetError(
      "the asset " + path + " is " +
      (S_ISDIR(st.st_mode) ? std::string("a folder") : std::string("not a regular file")) +
      ", not a file the game can read");
  return false;
#else
  (void)path;
  return true;
#endif
}
}  // namespace

bool ReadAsset(std::string_view relative, std::string& out) {
  out.clear();
  const std::string path = AssetPath(relative);
  if (!IsReadableKind(path)) return false;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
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
bool HasAssetError() {
  return !FirstError().empty();
}
std::string TakeAssetError() {
  std::string e = std::move(FirstError());
  FirstError().clear();
  return e;
}
}  // namespace engine
