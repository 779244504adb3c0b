#include "engine/platform/assets.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#if defined(CANDY_PACKED_ART)
#include <zlib.h>
#endif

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

namespace {
// The asset log (CANDY_ASSET_LOG), opened once; -1 when not asked for or not openable.
int AssetLog() {
  static const int fd = [] {
    const char* path = SDL_getenv("CANDY_ASSET_LOG");
    if (!path || !*path) return -1;
    // A new file of our own: an existing one (a link, a FIFO, someone's file) is not written.
    const int f = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (f < 0) SDL_Log("assets: no asset log: %s cannot be made new", path);
    return f;
  }();
  return fd;
}

void WriteAssetLog(std::string_view kind, std::string_view what) {
  const int fd = AssetLog();
  if (fd < 0) return;
  std::string line(kind);
  line += ' ';
  line += what;
  line += '\n';
  if (::write(fd, line.data(), line.size()) != ssize_t(line.size())) return;
}

std::function<std::string()>& LogScene() {
  static std::function<std::string()> scene;
  return scene;
}

void LogAssetPath(std::string_view relative) {
  if (AssetLog() < 0) return;
  static std::set<std::string, std::less<>> seen;
  if (seen.count(relative)) return;
  seen.emplace(relative);
  static std::string lastScene;
  if (LogScene())
    if (std::string scene = LogScene()(); scene != lastScene) {
      WriteAssetLog("scene", scene);
      lastScene = std::move(scene);
    }
  WriteAssetLog("file", relative);
}

struct Coming {
  bool coming = false;
  std::vector<std::string> scenesHere;
};
Coming& TheComing() {
  static Coming coming;
  return coming;
}
}  // namespace

void SetAssetLogScene(std::function<std::string()> scene) {
  LogScene() = std::move(scene);
}

std::string AssetPath(std::string_view relative) {
  LogAssetPath(relative);
  std::string p = Root();
  p += '/';
  p += relative;
  return p;
}

namespace {
// Pictures are installed gzip-compressed, as "<name>.svgz" where "<name>.svg" would be, and
// read back as the SVG they were made from; a folder holding the plain file (a build that
// does not compress) reads that instead.
bool IsRegularFile(const std::string& path) {
#if !defined(__ANDROID__)
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#else
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw) SDL_RWclose(rw);
  return rw != nullptr;
#endif
}

std::string CompressedPath(std::string_view relative) {
  constexpr std::string_view kSvg = ".svg";
  if (relative.size() < kSvg.size() || relative.substr(relative.size() - kSvg.size()) != kSvg)
    return "";
  std::string packed = AssetPath(relative) + 'z';
  return IsRegularFile(packed) ? packed : "";
}
}  // namespace

bool AssetExists(std::string_view relative) {
  if (!CompressedPath(relative).empty()) return true;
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

bool ReadWhole(const std::string& path, std::string& out) {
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

// No picture of ours comes near this; a damaged or hostile file that inflates past it is
// refused instead of filling memory.
constexpr size_t kMaxInflated = size_t(64) << 20;

#if defined(CANDY_PACKED_ART)
// The SVG inside a gzip file; false (and why) when the file is not one whole gzip stream.
bool Inflate(const std::string& packed, std::string& out, std::string& why) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    why = "zlib cannot start";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  char buf[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
    if (out.size() > kMaxInflated) {
      why = "it unpacks to more than " + std::to_string(kMaxInflated >> 20) + " MiB";
      break;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // cut short
  }
  const bool whole = why.empty() && rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole && why.empty())
    why = rc == Z_STREAM_END ? "bytes follow its end" : "it is not a whole gzip stream";
  return whole;
}
#else
// A build without zlib (the web page, which is sent compressed as a whole) packs its pictures
// plain; a packed one put there by hand is named, not misread.
bool Inflate(const std::string&, std::string&, std::string& why) {
  why = "this build reads plain pictures only";
  return false;
}
#endif
}  // namespace

bool ReadAsset(std::string_view relative, std::string& out) {
  out.clear();
  if (std::string packed = CompressedPath(relative); !packed.empty()) {
    std::string bytes, why;
    if (!ReadWhole(packed, bytes)) return false;
    if (Inflate(bytes, out, why)) return true;
    out.clear();
    RecordAssetError("the asset " + packed + " cannot be unpacked: " + why);
    return false;
  }
  const std::string path = AssetPath(relative);
  if (!IsReadableKind(path)) return false;
  return ReadWhole(path, out);
}

}  // namespace engine

namespace engine {
void SetAssetsComing(bool coming, std::vector<std::string> scenesHere) {
  TheComing() = {coming, std::move(scenesHere)};
}

bool AssetsComing() {
  return TheComing().coming;
}

bool AssetComing(std::string_view relative) {
  return AssetsComing() && !AssetExists(relative);
}

bool SceneWaitsForAssets(std::string_view scene) {
  const Coming& c = TheComing();
  if (!c.coming) return false;
  for (const std::string& s : c.scenesHere)
    if (s == scene) return false;
  return true;
}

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
