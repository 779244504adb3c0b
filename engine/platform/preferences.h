// The persistent preferences store: a small JSON object of named values in one file.
//
// Writes are atomic (a temporary file beside it, flushed, then renamed over it), so a crash
// mid-write keeps the old values. Keys this game does not know are kept as they are. A file
// that cannot be read as a JSON object is moved aside to "<file>.corrupt-<time>" and the game
// starts from defaults with one warning line; the bad file is never overwritten before it has
// been kept.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace engine {

class Preferences : public EngineSystem {
 public:
  // Empty path: values live in memory only.
  explicit Preferences(std::string path = {});

  bool HasKey(std::string_view key) const;
  // The stored integer, or `fallback` when absent or not an integer.
  int GetInt(std::string_view key, int fallback = 0) const;
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  // Writes the store to disk. Returns false (after one log line) when it could not.
  bool Save();

  const std::string& path() const { return path_; }
  // Where a corrupt file was moved, if that happened at load.
  const std::string& keptAside() const { return keptAside_; }
  bool dirty() const { return dirty_; }

  // The per-user folder SDL gives this game, with "prefs.json" in it.
  static std::string DefaultPath();

 private:
  void Load();

  std::string path_;
  std::string keptAside_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  bool writable_ = true;
};

}  // namespace engine
