// The shelf: a picture of every candy a child finished, kept as PNG files in a folder of the
// game's own ("shelf" beside the preferences file), the newest kKeep of them.
//
// Pictures are encoded and written off the frame (a worker thread; on the web, without threads,
// in slices from Poll()). Every write is atomic and names sort by time and stay unique across
// two copies of the game. Deleting moves a picture into a bin inside the folder for kBinDays,
// from where Restore brings it back. A file the shelf did not write (a link, a folder, a file
// that is not a PNG or not whole) is skipped with a log line naming it and never deleted or
// rewritten.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

// Straight (not premultiplied) RGBA, rows top to bottom.
struct ShelfImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class ShelfStore {
 public:
  static constexpr size_t kKeep = 60;
  static constexpr int kBinDays = 30;

  // An empty folder keeps nothing (every Save is reported skipped).
  explicit ShelfStore(std::string folder);
  // Waits for the writes still in flight.
  ~ShelfStore();
  ShelfStore(const ShelfStore&) = delete;
  ShelfStore& operator=(const ShelfStore&) = delete;

  // Queues a picture to be encoded and written; the oldest beyond kKeep goes when it lands.
  void Save(ShelfImage picture);
  // What a Save came to.
  struct Written {
    bool saved = false;
    std::string name;  // the file's name in the folder when saved
    std::string why;   // the reason when skipped
  };
  // Each frame: advances the web's sliced encoding and returns the writes finished since.
  std::vector<Written> Poll();
  // Whether a write is queued or under way.
  bool busy() const;

  // The readable pictures' names, newest first (at most kKeep).
  std::vector<std::string> Names();
  // Reads one picture, scaled down to fit maxSide x maxSide when maxSide > 0 (a thumbnail).
  // False with `why` for a file that cannot be read as a picture of ours.
  bool Load(const std::string& name, ShelfImage& out, std::string& why, int maxSide = 0);

  // Moves pictures into the bin, or one back out of it. False with `why` when it could not.
  bool Delete(const std::string& name, std::string& why);
  bool DeleteAll(std::string& why);
  bool Restore(const std::string& name, std::string& why);
  // The pictures in the bin, newest deleted first.
  std::vector<std::string> BinNames();

  const std::string& folder() const { return folder_; }

 private:
  struct Worker;
  std::string folder_;
  std::unique_ptr<Worker> worker_;
};

// This engine's shelf, made on first use in the preferences' folder (none for preferences that
// live in memory only).
ShelfStore& ShelfOf(engine::Engine& engine);

}  // namespace game
