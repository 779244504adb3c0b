#include "engine/platform/preferences.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/files.h"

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

// Removes temporary files of earlier saves that died before their rename: the old fixed name,
// and those of processes that are gone (or so old that they cannot be running a save).
void ClearStaleTemporaries(const std::string& target) {
  fs::path t(target);
  fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
  const std::string prefix = fs::path(TemporaryPrefix(target)).filename().string();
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

// The int a JSON value holds, or nothing when it holds no 32-bit whole number.
bool IntOf(const nlohmann::json& v, int& out) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > uint64_t(INT32_MAX)) return false;
    out = int(u);
    return true;
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return false;
    out = int(i);
    return true;
  }
  return false;
}

int Saturated(int64_t v) {
  return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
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
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  // The XDG rules ignore an XDG_DATA_HOME that is empty or relative; SDL would take it as it
  // is, and the file would land in whatever folder the game was started from.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg != '/') {
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
      if (why)
        *why =
            "no per-user folder for the preferences (no HOME, and XDG_DATA_HOME is "
            "not an absolute path)";
      return {};
    }
    std::string dir = std::string(home);
    for (const char* part : {"/.local", "/share", "/CandyWorks", "/CottonCandy"}) {
      dir += part;
      if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = "no per-user folder for the preferences (cannot make " + dir + ")";
        return {};
      }
    }
    return dir + "/prefs.json";
  }
#endif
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
  std::string aside = path_ + ".corrupt-" + TimeStamp();
  for (int n = 1; fs::exists(fs::symlink_status(aside)); ++n)
    aside = path_ + ".corrupt-" + TimeStamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    KeepInMemory("cannot read " + path_ + " (" + why + ") and cannot move it aside (" +
                 ec.message() + ")");
    return false;
  }
  keptAside_ = aside;
  Log("prefs", "cannot read " + path_ + " (" + why + "); kept it as " + aside +
                   " and started from defaults");
  return true;
}

Preferences::Disk Preferences::ReadFile(nlohmann::json& values, std::string& why, bool& readOnly) {
  readOnly = false;
  std::string text, error;
  switch (ReadRegularFile(path_, kMaxFileBytes, text, error)) {
    case ReadStatus::Absent:
      return Disk::Absent;
    case ReadStatus::NotAFile: {
      std::string words;
      LookAtPath(path_, &words);
      why = path_ + " is " + words + ", not a preferences file";
      return Disk::NotOurs;
    }
    case ReadStatus::Failed:
      why = error;
      return Disk::NotOurs;
    case ReadStatus::TooBig:
      why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
      break;
    case ReadStatus::Ok:
      break;
  }
  // Without write permission (also for the owner, whom root would pass) the file is the
  // player's to keep as it is.
  struct stat st {};
  readOnly = ::lstat(path_.c_str(), &st) == 0 &&
             ((st.st_mode & S_IWUSR) == 0 || ::access(path_.c_str(), W_OK) != 0);
  if (!why.empty()) return Disk::Corrupt;
  if (!NestingWithin(text, kMaxDepth)) {
    why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return Disk::Corrupt;
  }
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    why = parsed.is_discarded() ? "not JSON" : "not a JSON object";
    return Disk::Corrupt;
  }
  values = std::move(parsed);
  return Disk::Values;
}

void Preferences::Load() {
  if (path_.empty()) return;
  std::string why;
  bool readOnly = false;
  switch (ReadFile(values_, why, readOnly)) {
    case Disk::Absent:  // no file yet: a first start
      ClearStaleTemporaries(path_);
      return;
    case Disk::NotOurs:
      return KeepInMemory(why);
    case Disk::Values:
      if (readOnly)
        KeepInMemory(path_ + " is read-only (its values are used)");
      else
        ClearStaleTemporaries(path_);
      return;
    case Disk::Corrupt:
      if (readOnly)
        return KeepInMemory("cannot read " + path_ + " (" + why + ") and it is read-only");
      if (MoveAside(why)) ClearStaleTemporaries(path_);
      return;
  }
}

void Preferences::WarnOnce(std::string_view key, const nlohmann::json& value,
                           const char* wanted) const {
  if (!warned_.insert(std::string(key)).second) return;
  std::string shown = value.dump();
  if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
  Log("prefs",
      "'" + std::string(key) + "' holds " + shown + ", not " + wanted + "; treated as absent");
}

bool Preferences::Read(std::string_view key, int& out) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return false;
  const bool fits = IntOf(*it, out);
  if (!fits) WarnOnce(key, *it, "a 32-bit whole number");
  return fits;
}

bool Preferences::Read(std::string_view key, std::string& out) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return false;
  if (!it->is_string()) {
    WarnOnce(key, *it, "a text");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool Preferences::HasKey(std::string_view key) const {
  int v;
  return Read(key, v);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  int v = fallback;
  return Read(key, v) ? v : fallback;
}

void Preferences::Changed(std::string_view key, Change change) {
  auto it = changes_.find(key);
  if (it == changes_.end()) {
    changes_.emplace(std::string(key), change);
  } else if (change.kind == Change::Add && it->second.kind == Change::Add) {
    it->second.delta += change.delta;
  } else if (change.kind == Change::Add) {
    // Added to a value set or deleted this run: the sum is what this run set.
    it->second.kind = Change::Set;
  } else {
    it->second = change;
  }
  warned_.erase(std::string(key));
  if (!dirty_) dirtySince_ = -1;
  dirty_ = true;
}

void Preferences::SetInt(std::string_view key, int value) {
  auto it = values_.find(std::string(key));
  if (it != values_.end() && it->is_number_integer() && *it == value) return;
  values_[std::string(key)] = value;
  Changed(key, {Change::Set});
  Trace::Emit("prefs", {{"key", key}, {"value", value}});
}

bool Preferences::HasString(std::string_view key) const {
  std::string v;
  return Read(key, v);
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  std::string v;
  return Read(key, v) ? v : std::string(fallback);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(std::string(key));
  if (it != values_.end() && it->is_string() && it->get<std::string>() == value) return;
  values_[std::string(key)] = std::string(value);
  Changed(key, {Change::Set});
  Trace::Emit("prefs", {{"key", key}, {"value", value}});
}

void Preferences::AddInt(std::string_view key, int delta) {
  const int value = Saturated(int64_t(GetInt(key, 0)) + delta);
  values_[std::string(key)] = value;
  Changed(key, {Change::Add, delta});
  Trace::Emit("prefs", {{"key", key}, {"value", value}});
}

void Preferences::DeleteKey(std::string_view key) {
  if (values_.erase(std::string(key)) == 0) return;
  Changed(key, {Change::Delete});
}

bool Preferences::Save() {
  return SaveWaiting(kLockWait);
}

bool Preferences::Merged(nlohmann::json& merged) {
  std::string why;
  bool readOnly = false;
  switch (ReadFile(merged, why, readOnly)) {
    case Disk::Values:
      break;
    case Disk::Absent:
      merged = nlohmann::json::object();
      break;
    case Disk::NotOurs:
      KeepInMemory(why);
      return false;
    case Disk::Corrupt:
      // Something else wrote it since; it is kept like a bad file found at the start.
      merged = nlohmann::json::object();
      if (!MoveAside(why)) return false;
      break;
  }
  for (const auto& [key, change] : changes_) {
    if (change.kind == Change::Delete) {
      merged.erase(key);
    } else if (change.kind == Change::Add) {
      int there = 0;
      if (auto it = merged.find(key); it != merged.end() && !IntOf(*it, there)) there = 0;
      merged[key] = Saturated(int64_t(there) + change.delta);
    } else if (auto it = values_.find(key); it != values_.end()) {
      merged[key] = *it;
    }
  }
  return true;
}

bool Preferences::SaveWaiting(double lockWait) {
  if (!onDisk_) {
    dirty_ = false;
    return path_.empty();
  }
  std::string error;
  {
    // Another copy's save between this read and this write would be lost; the lock keeps
    // copies of the game from doing that to each other.
    FolderLock lock(path_, lockWait);
    nlohmann::json merged;
    if (lock.busy()) {
      error = "the folder of " + path_ + " stays locked by another program";
    } else if (!Merged(merged)) {
      dirty_ = false;  // the file is left alone from now on
      return false;
    } else if (ReplaceFile(path_, {merged.dump(2) + "\n"}, error)) {
      values_ = std::move(merged);
      changes_.clear();
    }
  }
  if (!error.empty()) {
    // One line per kind of failure, not one per retry.
    if (error != lastSaveError_) Log("prefs", "cannot save preferences: " + error);
    lastSaveError_ = error;
    return false;
  }
  if (!lastSaveError_.empty()) Log("prefs", "preferences saved again to " + path_);
  lastSaveError_.clear();
  dirty_ = false;
  return true;
}

void Preferences::SaveIfDue(double now) {
  if (!dirty_ || !onDisk_) return;
  if (dirtySince_ < 0) dirtySince_ = now;
  if (now - dirtySince_ < kSaveDelay) return;
  if (!SaveWaiting(kBatchedLockWait)) dirtySince_ = now;  // try again after another delay
}

void Preferences::Animate(Engine&, float) {
  SaveIfDue(WallSeconds());
}

}  // namespace engine
