// The persistent preferences store: a small JSON object of named values in one file.
//
// Writes are atomic (a temporary file of this process's own beside it, flushed, then renamed
// over it), so a crash mid-write keeps the old values and two copies of the game never write
// into one temporary file. A changed value is written within about a second (batched), and
// at the end of the run. Keys this game does not know are kept as they are.
//
// Two copies of the game may share the file: a save reads it again, under a lock on its folder,
// and writes it with this run's changes on top, so a value the other copy changed and this one
// did not is kept, and a counter (AddInt) adds this run's count to the one in the file.
//
// Nothing a player or a parent keeps is ever overwritten or replaced:
// - a file that cannot be read as a JSON object (also one nested too deep or too big) is
//   moved aside to "<file>.corrupt-<time>" and the game starts from defaults;
// - a path that is not a regular file (a symbolic link, a folder, a device, a FIFO), a file the
//   game may not read, and a read-only file are left alone: the game says so once and keeps
//   this run's changes in memory (a read-only file's values are still read; a link is not
//   followed, even to read).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace engine {

class Preferences : public EngineSystem {
 public:
  // Nesting and size past which a file counts as corrupt. The game's own file is one level
  // deep and well under a kilobyte.
  static constexpr int kMaxDepth = 64;
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // How long a changed value waits before it is written, so a burst of changes is one write.
  static constexpr double kSaveDelay = 0.5;
  // How long a save waits for another copy's save to end: Save() long enough for a slow disk,
  // a batched save within a frame's time (it tries again after kSaveDelay).
  static constexpr double kLockWait = 2.0;
  static constexpr double kBatchedLockWait = 0.01;

  // Empty path: values live in memory only.
  explicit Preferences(std::string path = {});

  // Whether the key holds a value GetInt can return; a value of another kind or one that does
  // not fit a 32-bit int counts as absent (and is logged once).
  bool HasKey(std::string_view key) const;
  // The stored integer, or `fallback` when absent (see HasKey).
  int GetInt(std::string_view key, int fallback = 0) const;
  void SetInt(std::string_view key, int value);
  // A text value (a language's code, say), kept in the file as a JSON string. A value of
  // another kind counts as absent here (and is logged once), as a string does for GetInt.
  bool HasString(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetString(std::string_view key, std::string_view value);
  // Adds `delta` to the stored integer (absent counts as 0), stopping at the ends of the int
  // range instead of wrapping. A save adds this run's total to what the file holds then.
  void AddInt(std::string_view key, int delta);
  void DeleteKey(std::string_view key);
  // Writes the store to disk now. Returns false (after a log line) when it could not, and
  // when the values live in memory only. Waits at most kLockWait for another copy's save.
  bool Save();
  // Saves when a change has waited kSaveDelay seconds (`now` on a monotonic clock).
  void SaveIfDue(double now);
  // Each frame: SaveIfDue on the wall clock.
  void Animate(Engine& engine, float dt) override;

  const std::string& path() const { return path_; }
  // Where a corrupt file was last moved, if that happened.
  const std::string& keptAside() const { return keptAside_; }
  bool dirty() const { return dirty_; }
  // False when nothing is written this run (no path, or a file that is kept as it is).
  bool onDisk() const { return onDisk_; }

  // The per-user folder SDL gives this game, with "prefs.json" in it; "" (with the reason in
  // `why`) when there is no such folder, for example without a home folder.
  static std::string DefaultPath(std::string* why = nullptr);

 private:
  // What a change made this run does to the file's value when it is saved.
  struct Change {
    enum Kind { Set, Add, Delete } kind = Set;
    int64_t delta = 0;  // Add: this run's total
  };
  enum class Disk { Values, Absent, Corrupt, NotOurs };
  // Reads the file: its values, or why there are none (`why` for a message).
  Disk ReadFile(nlohmann::json& values, std::string& why, bool& readOnly);
  void Load();
  bool SaveWaiting(double lockWait);
  // The file as it is now with this run's changes on top; false when it may not be written.
  bool Merged(nlohmann::json& merged);
  void KeepInMemory(const std::string& why);
  bool MoveAside(const std::string& why);
  void Changed(std::string_view key, Change change);
  // The value under `key` as an int, or false; warns once per key about unusable values.
  bool Read(std::string_view key, int& out) const;
  bool Read(std::string_view key, std::string& out) const;
  void WarnOnce(std::string_view key, const nlohmann::json& value, const char* wanted) const;

  std::string path_;
  std::string keptAside_;
  nlohmann::json values_ = nlohmann::json::object();
  std::map<std::string, Change, std::less<>> changes_;
  bool dirty_ = false;
  bool onDisk_ = true;
  double dirtySince_ = -1;
  std::string lastSaveError_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
