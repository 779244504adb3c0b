// The shelf: a picture of every candy a child finished, kept as PNG files in a folder of the
// game's own ("shelf" beside the preferences file), the newest kKeep of them.
//
// Pictures are encoded and written off the frame (a worker thread; on the web, without threads,
// in slices from Poll()). Every write is atomic and names sort by time and stay unique across
// two copies of the game. Deleting moves a picture into a bin inside the folder for kBinDays,
// from where Restore brings it back. A file the shelf did not write (a link, a folder, a file
// that is not a PNG or not whole) is skipped with a log line naming it and never deleted or
// rewritten.
//
// Which files are the shelf's: a regular file named like "candy-20261225-172400-123-
// 0000004242-000001.png" (the time it was made in UTC, the writer's process id and a serial, so
// names sort by time and two copies of the game never make one name twice). Names() lists those
// whose PNG header reads; a file is removed (by the limit, or from the bin after kBinDays) only
// when it also reads whole with the shelf's own mark in it, so a file cut short, changed or put
// there by hand under such a name is left as it is. Temporary files of a write in progress and
// the bin are passed over without a word; anything else in the folder gets one log line a run.
//
// The limit: a picture pushed out by the kKeep-th newer one is gone for good, not put in the
// bin. The bin is for a grown-up's mistake; the limit is what the shelf promises, and a child
// who makes twenty candies a day would otherwise keep hundreds of files in it for a month.
//
// Thumbnails: Load with maxSide scales a picture down as it is read; the store keeps no
// thumbnail files (a second file for each picture would have to follow it through every save,
// delete, restore and the other copy's changes). The caller keeps the thumbnails it made in
// memory for as long as it shows them, so each is made once a run.
//
// Locking: a write lands under a new name and needs no lock; the limit, Delete, DeleteAll,
// Restore and the bin's clearing take the folder's lock (engine::FolderLock), so two copies of
// the game take turns and each sees the other's changes.
//
// Main thread only, except where said; the worker touches nothing but its own queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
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
  // Past these a file is not read at all (the shelf's own pictures are about 540 x 720 and
  // well under 2 MiB).
  static constexpr int kMaxSide = 2048;
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;

  // How pictures are encoded: on a worker thread, or in slices from Poll() (the web page, which
  // has no threads). Both make the same picture.
  enum class Encoding { Thread, Slices };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static constexpr Encoding kPlatformEncoding = Encoding::Slices;
#else
  static constexpr Encoding kPlatformEncoding = Encoding::Thread;
#endif

  // An empty folder keeps nothing (every Save is reported skipped).
  explicit ShelfStore(std::string folder, Encoding encoding = kPlatformEncoding);
  // Waits for the writes still in flight.
  ~ShelfStore();
  ShelfStore(const ShelfStore&) = delete;
  ShelfStore& operator=(const ShelfStore&) = delete;

  // A write is told kTellAfterPolls polls after its Save, never sooner or later: a run at a fixed
  // frame time tells it at the same frame every time, however fast the worker (or, on the web,
  // the slices) got on, and its replay and the page's run do the same. A write still under way
  // when it falls due is waited for; at 60 frames a second that is two seconds, far longer
  // than a picture takes.
  static constexpr uint64_t kTellAfterPolls = 120;

  // Queues a picture to be encoded and written; the oldest beyond kKeep goes when it lands. Its
  // name (and so its place in the order) is taken now, from the clock.
  void Save(ShelfImage picture);
  // What a Save came to.
  struct Written {
    bool saved = false;
    std::string name;  // the file's name in the folder (also when it could not be written)
    std::string why;   // the reason when skipped
    size_t count = 0;  // pictures on the shelf once it landed
  };
  // Each frame: advances the web's sliced encoding (a few milliseconds of it), writes the log
  // lines of the worker and returns the writes that fall due at this poll. Until it is called,
  // a native write still lands; a sliced one waits.
  std::vector<Written> Poll();
  // Whether a write is queued, under way, or not yet told.
  bool busy() const;

  // The readable pictures' names, newest first (at most kKeep). Waits for the writes under way
  // first, so that what it finds does not hang on the worker's pace. Reads each file's first
  // bytes only; a file that is not whole is found by Load.
  std::vector<std::string> Names();
  // Reads one picture, scaled down to fit maxSide x maxSide when maxSide > 0 (a thumbnail; a
  // smaller picture is not scaled up). False with `why` (naming the file, also logged once) for
  // a file that cannot be read as a picture of ours.
  bool Load(const std::string& name, ShelfImage& out, std::string& why, int maxSide = 0);

  // Moves pictures into the bin, or one back out of it. False with `why` when it could not
  // (also when another copy of the game holds the folder for longer than half a second).
  // Restore refuses while the shelf holds kKeep pictures, as the next save would push the
  // restored one out again.
  bool Delete(const std::string& name, std::string& why);
  bool DeleteAll(std::string& why);
  bool Restore(const std::string& name, std::string& why);
  // The pictures in the bin, newest deleted first (as the names Restore takes). Clears what has
  // been there for kBinDays first; so does the first Names() of a run.
  std::vector<std::string> BinNames();

  const std::string& folder() const {
    return folder_;
  }

  // What happened, for the trace: "saved" and "skipped" from Poll(), "deleted" and "restored"
  // from the bin's calls; `count` is the number of pictures on the shelf after it.
  struct Event {
    std::string action;
    std::string name;
    std::string why;
    size_t count = 0;
  };
  void SetListener(std::function<void(const Event&)> listener) {
    listener_ = std::move(listener);
  }
  // Tests: the wall clock that names pictures and ages the bin. Main thread only.
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  void SetClock(Clock clock) {
    clock_ = std::move(clock);
  }

 private:
  struct Worker;
  bool MoveToBin(const std::string& name, std::chrono::system_clock::time_point now,
                 std::string& why);
  void ExpireBin();
  void LogOnce(const std::string& line);
  std::chrono::system_clock::time_point Now() const;
  void Tell(const Event& event) const;
  void FinishWrites();
  // The start of Delete and Restore: false with `why` for a name that is not one of ours.
  bool ReadyToChange(const std::string& name, std::string& why);

  std::string folder_;
  Encoding encoding_;
  Clock clock_;
  std::function<void(const Event&)> listener_;
  std::set<std::string> logged_;
  bool binChecked_ = false;
  std::unique_ptr<Worker> worker_;
  uint64_t polls_ = 0;
  uint64_t saves_ = 0;
};

// This engine's shelf, made on first use in "shelf" beside the preferences file (none for
// preferences that live in memory only; on the web that folder is in IndexedDB). It traces
// {"event":"shelf","action":"saved"|"skipped"|"deleted"|"restored","count":N} itself, so its
// callers do not.
ShelfStore& ShelfOf(engine::Engine& engine);
// This engine's shelf in `folder` instead, from the start of a run (a recorded run's own).
void UseShelfFolder(engine::Engine& engine, std::string folder);

}  // namespace game
