#include "engine/platform/preferences.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/web_page.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// A temporary file older than this cannot belong to a save still under way.
constexpr double kStaleTemporarySeconds = 3600;

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string Errno() {
  return std::strerror(errno);
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Follows a chain of symbolic links, also one that ends at a file not made yet.
std::string ResolveLinks(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.lexically_normal().string();
}

// Whether brackets nest no deeper than `limit`, strings skipped; a cheap look before parsing,
// because a deeply nested file would be parsed, kept and written back level by level.
bool NestingWithin(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::string TemporaryPrefix(const std::string& target) {
  return target + ".tmp";
}

// Removes temporary files of earlier saves that died before their rename: the old fixed name,
// and those of processes that are gone (or so old that they cannot be running a save).
void ClearStaleTemporaries(const std::string& target) {
  fs::path t(target);
  fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
  const std::string prefix = t.filename().string() + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool stale = name.size() == prefix.size();
    if (!stale && name[prefix.size()] == '-') {
      long pid = std::strtol(name.c_str() + prefix.size() + 1, nullptr, 10);
      bool gone =
          pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
      bool old = std::difftime(std::time(nullptr), st.st_mtime) > kStaleTemporarySeconds;
      stale = gone || old;
    }
    if (stale) ::unlink(it->path().c_str());
  }
}

// Writes to a temporary file of this process's own beside the target, flushes it to the disk
// and renames it over the target, so readers see either the old file or the new one, never
// half of one, and two copies of the game never write into one temporary file.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  struct stat old {};
  const bool hadFile = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  static std::atomic<unsigned> serial{0};
  std::string tmp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    tmp = TemporaryPrefix(path) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot create " + tmp + ": " + Errno();
    return false;
  }
  auto fail = [&](const std::string& what) {
    error = what + " " + tmp + ": " + Errno();
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  // The file keeps the mode it had.
  if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot set the mode of");
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    error = "cannot close " + tmp + ": " + Errno();
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + Errno();
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself is on the disk once the folder is.
  int dirFd = ::open(target.has_parent_path() ? target.parent_path().c_str() : ".",
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
#if defined(__EMSCRIPTEN__)
  // A page's files are on the disk once IndexedDB has them.
  web::SyncSavedFiles();
#endif
  return true;
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) {
  onDisk_ = !path_.empty();
  Load();
}

std::string Preferences::DefaultPath(std::string* why) {
  char* dir = SDL_GetPrefPath("CandyWorks", "CottonCandy");
  if (!dir) {
    if (why) *why = std::string("no per-user folder for the preferences (") + SDL_GetError() + ")";
    return {};
  }
  std::string path = std::string(dir) + "prefs.json";
  SDL_free(dir);
  return path;
}

void Preferences::KeepInMemory(const std::string& why) {
  onDisk_ = false;
  Log("prefs", why + "; the game leaves it as it is and keeps this run's changes in memory only");
}

bool Preferences::MoveAside(const std::string& why) {
  // Keep the bad file for whoever wants to look at it before anything can overwrite it.
  std::string aside = target_ + ".corrupt-" + TimeStamp();
  for (int n = 1; fs::exists(fs::symlink_status(aside)); ++n)
    aside = target_ + ".corrupt-" + TimeStamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(target_, aside, ec);
  if (ec) {
    KeepInMemory("cannot read " + target_ + " (" + why + ") and cannot move it aside (" +
                 ec.message() + ")");
    return false;
  }
  keptAside_ = aside;
  Log("prefs", "cannot read " + target_ + " (" + why + "); kept it as " + aside +
                   " and started from defaults");
  return true;
}

void Preferences::Load() {
  if (path_.empty()) return;
  target_ = ResolveLinks(path_);
  struct stat st {};
  if (::stat(target_.c_str(), &st) != 0) {
    if (errno == ENOENT) {  // no file yet: a first start
      ClearStaleTemporaries(target_);
      return;
    }
    return KeepInMemory("cannot look at " + target_ + " (" + Errno() + ")");
  }
  if (!S_ISREG(st.st_mode))
    return KeepInMemory(target_ + " is " + KindOf(st.st_mode) + ", not a preferences file");
  // Non-blocking, so a FIFO swapped in since the look above cannot stall the start.
  int fd = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return KeepInMemory("cannot read " + target_ + " (" + Errno() + ")");
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return KeepInMemory(target_ + " is not a regular file");
  }
  std::string text;
  char buf[65536];
  bool tooBig = false;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, size_t(n));
    if (text.size() > kMaxFileBytes) {
      tooBig = true;
      break;
    }
  }
  ::close(fd);
  // Without write permission (also for the owner, whom root would pass) the file is the
  // player's to keep as it is.
  const bool readOnly = (st.st_mode & S_IWUSR) == 0 || ::access(target_.c_str(), W_OK) != 0;

  std::string why;
  if (tooBig) {
    why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else if (!NestingWithin(text, kMaxDepth)) {
    why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
  } else {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_discarded() && parsed.is_object()) {
      values_ = std::move(parsed);
      if (readOnly)
        KeepInMemory(target_ + " is read-only (its values are used)");
      else
        ClearStaleTemporaries(target_);
      return;
    }
    why = parsed.is_discarded() ? "not JSON" : "not a JSON object";
  }
  if (readOnly)
    return KeepInMemory("cannot read " + target_ + " (" + why + ") and it is read-only");
  if (MoveAside(why)) ClearStaleTemporaries(target_);
}

bool Preferences::Read(std::string_view key, int& out) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return false;
  bool fits = false;
  if (it->is_number_unsigned()) {
    uint64_t v = it->get<uint64_t>();
    fits = v <= uint64_t(INT32_MAX);
    if (fits) out = int(v);
  } else if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    fits = v >= INT32_MIN && v <= INT32_MAX;
    if (fits) out = int(v);
  }
  if (!fits && warned_.insert(std::string(key)).second) {
    std::string shown = it->dump();
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    Log("prefs", "'" + std::string(key) + "' holds " + shown +
                     ", not a 32-bit whole number; treated as absent");
  }
  return fits;
}

bool Preferences::HasKey(std::string_view key) const {
  int v;
  return Read(key, v);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  int v = fallback;
  return Read(key, v) ? v : fallback;
}

void Preferences::SetInt(std::string_view key, int value) {
  auto it = values_.find(std::string(key));
  if (it != values_.end() && it->is_number_integer() && *it == value) return;
  values_[std::string(key)] = value;
  warned_.erase(std::string(key));
  if (!dirty_) dirtySince_ = -1;
  dirty_ = true;
  Trace::Emit("prefs", {{"key", key}, {"value", value}});
}

void Preferences::DeleteKey(std::string_view key) {
  if (values_.erase(std::string(key)) == 0) return;
  warned_.erase(std::string(key));
  if (!dirty_) dirtySince_ = -1;
  dirty_ = true;
}

bool Preferences::Save() {
  if (!onDisk_) {
    dirty_ = false;
    return path_.empty();
  }
  std::string error;
  if (!WriteAtomically(target_, values_.dump(2) + "\n", error)) {
    // One line per kind of failure, not one per retry.
    if (error != lastSaveError_) Log("prefs", "cannot save preferences: " + error);
    lastSaveError_ = error;
    return false;
  }
  if (!lastSaveError_.empty()) Log("prefs", "preferences saved again to " + target_);
  lastSaveError_.clear();
  dirty_ = false;
  return true;
}

void Preferences::SaveIfDue(double now) {
  if (!dirty_ || !onDisk_) return;
  if (dirtySince_ < 0) dirtySince_ = now;
  if (now - dirtySince_ < kSaveDelay) return;
  if (!Save()) dirtySince_ = now;  // try again after another delay
}

void Preferences::Animate(Engine&, float) {
  SaveIfDue(WallSeconds());
}

}  // namespace engine
