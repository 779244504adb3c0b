#include "engine/platform/preferences.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool ReadWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Writes to a temporary file beside the target, flushes it to the disk and renames it over
// the target, so readers see either the old file or the new one, never half of one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp;
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      error = "cannot write " + tmp;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    error = "cannot flush " + tmp;
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    error = "cannot replace " + path;
    return false;
  }
  return true;
}
}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) { Load(); }

std::string Preferences::DefaultPath() {
  char* dir = SDL_GetPrefPath("CandyWorks", "CottonCandy");
  if (!dir) return "prefs.json";
  std::string path = std::string(dir) + "prefs.json";
  SDL_free(dir);
  return path;
}

void Preferences::Load() {
  if (path_.empty()) return;
  std::string text;
  if (!ReadWhole(path_, text)) return;  // no file yet: a first start
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_discarded() && parsed.is_object()) {
    values_ = std::move(parsed);
    return;
  }
  // Keep the bad file for whoever wants to look at it before anything can overwrite it.
  std::string aside = path_ + ".corrupt-" + TimeStamp();
  for (int n = 1; fs::exists(aside); ++n) aside = path_ + ".corrupt-" + TimeStamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    writable_ = false;
    Log("prefs", "cannot read " + path_ + " and cannot move it aside (" + ec.message() +
                     "); starting from defaults and leaving the file untouched");
    return;
  }
  keptAside_ = aside;
  Log("prefs", "cannot read " + path_ + "; kept it as " + aside + " and started from defaults");
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(std::string(key)) != values_.end();
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end() || !it->is_number_integer()) return fallback;
  auto v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return fallback;
  return static_cast<int>(v);
}

void Preferences::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void Preferences::DeleteKey(std::string_view key) {
  values_.erase(std::string(key));
  dirty_ = true;
}

bool Preferences::Save() {
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  if (!writable_) {
    Log("prefs", "not saving: " + path_ + " could not be kept aside earlier");
    return false;
  }
  std::string error;
  if (!WriteAtomically(path_, values_.dump(2) + "\n", error)) {
    Log("prefs", "cannot save preferences: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
