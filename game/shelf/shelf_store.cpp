// Sections: landing a picture (the write and the limit); the worker; the store's calls;
// ShelfOf. The bin is in shelf_bin.cpp, the looks at files in shelf_files.cpp.
#include "game/shelf/shelf_store.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/render/png_codec.h"
#include "game/shelf/shelf_files.h"

namespace game {
using namespace shelf_files;
namespace {
constexpr double kSliceSeconds = 0.004;
// Few enough rows that a slice that starts just inside its time does not run far past it.
constexpr int kSliceRows = 4;

// ---- Landing a picture ------------------------------------------------------------------
// Removes the oldest of the shelf's own pictures beyond kKeep; returns how many are left.
size_t KeepNewest(const std::string& folder, std::vector<std::string>& logs) {
  engine::FolderLock lock(folder + "/", kPassingLockWait);
  std::vector<std::string> pictures = PictureFiles(folder);
  // Another copy of the game is changing the folder; the next picture trims it.
  if (lock.busy()) return std::min(pictures.size(), ShelfStore::kKeep);
  size_t left = pictures.size();
  bool removed = false;
  for (size_t i = 0; i < pictures.size() && left > ShelfStore::kKeep; ++i) {
    const std::string path = folder + "/" + pictures[i];
    std::string why;
    if (!IsOurs(path, why)) {
      logs.push_back(why + "; left as it is");
      continue;
    }
    if (::unlink(path.c_str()) != 0) {
      logs.push_back("cannot remove " + path + ": " + std::strerror(errno));
      continue;
    }
    --left;
    removed = true;
  }
  if (removed) SyncFolders({folder});
  return left;
}

ShelfStore::Written Land(const std::string& folder, const std::string& name,
                         const std::string& bytes, std::vector<std::string>& logs) {
  ShelfStore::Written w{.saved = false, .name = name, .why = {}, .count = 0};
  const std::string path = folder + "/" + name;
  std::string why;
  // The name is new; something already there is not the shelf's to replace.
  if (engine::LookAtPath(path, &why) != engine::PathKind::Absent) {
    w.why = path + " is already there (" + why + "); the picture was not written";
  } else if (!engine::ReplaceFile(path, {bytes}, why, {.sync = true, .mode = 0644})) {
    w.why = why;
  } else {
    w.saved = true;
  }
  if (!w.saved) logs.push_back("skipped a picture: " + w.why);
  w.count = KeepNewest(folder, logs);
  return w;
}

ShelfImage ScaleToFit(const ShelfImage& in, int maxSide) {
  const int side = std::max(in.width, in.height);
  if (maxSide <= 0 || side <= maxSide) return in;
  ShelfImage out;
  out.width = std::max(1, int(int64_t(in.width) * maxSide / side));
  out.height = std::max(1, int(int64_t(in.height) * maxSide / side));
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  for (int oy = 0; oy < out.height; ++oy) {
    const int y0 = int(int64_t(oy) * in.height / out.height);
    const int y1 = std::max(y0 + 1, int(int64_t(oy + 1) * in.height / out.height));
    for (int ox = 0; ox < out.width; ++ox) {
      const int x0 = int(int64_t(ox) * in.width / out.width);
      const int x1 = std::max(x0 + 1, int(int64_t(ox + 1) * in.width / out.width));
      // Colours weighed by their alpha, so a clear pixel's colour does not bleed in.
      uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int y = y0; y < y1; ++y) {
        const uint8_t* p = in.rgba.data() + (size_t(y) * size_t(in.width) + size_t(x0)) * 4;
        for (int x = x0; x < x1; ++x, p += 4) {
          r += uint64_t(p[0]) * p[3];
          g += uint64_t(p[1]) * p[3];
          b += uint64_t(p[2]) * p[3];
          a += p[3];
          ++n;
        }
      }
      uint8_t* q = out.rgba.data() + (size_t(oy) * size_t(out.width) + size_t(ox)) * 4;
      if (a > 0) {
        q[0] = uint8_t((r + a / 2) / a);
        q[1] = uint8_t((g + a / 2) / a);
        q[2] = uint8_t((b + a / 2) / a);
      }
      q[3] = uint8_t((a + n / 2) / n);
    }
  }
  return out;
}
}  // namespace

// ---- The worker -------------------------------------------------------------------------
struct ShelfStore::Worker {
  struct Job {
    std::string name;
    ShelfImage picture;
    uint64_t due = 0;
    uint64_t order = 0;
  };
  // A finished write, waiting for the poll it is told at.
  struct Finished {
    uint64_t due = 0;
    uint64_t order = 0;
    Written written;
  };
  std::string folder;
  std::mutex m;
  std::condition_variable wake;
  std::condition_variable landed;
  std::deque<Job> queue;
  bool working = false;
  uint64_t workingDue = 0;
  bool stop = false;
  std::vector<Finished> done;
  std::vector<std::string> logs;
  std::thread thread;
  // The sliced encoding's picture under way.
  std::unique_ptr<engine::PngWriter> writer;
  Job writing;

  static std::unique_ptr<engine::PngWriter> WriterFor(Job& job) {
    return std::make_unique<engine::PngWriter>(job.picture.width, job.picture.height,
                                               std::move(job.picture.rgba), kMark);
  }

  void Run() {
    std::unique_lock lock(m);
    for (;;) {
      wake.wait(lock, [&] { return stop || !queue.empty(); });
      if (queue.empty()) return;  // stopping, with every picture written
      Job job = std::move(queue.front());
      queue.pop_front();
      working = true;
      workingDue = job.due;
      lock.unlock();
      auto w = WriterFor(job);
      w->Step(INT_MAX);
      std::vector<std::string> lines;
      Written result = Land(folder, job.name, w->Take(), lines);
      lock.lock();
      done.push_back({job.due, job.order, std::move(result)});
      logs.insert(logs.end(), lines.begin(), lines.end());
      working = false;
      landed.notify_all();
    }
  }

  // The sliced encoding: works for about `seconds`, or to the end when `seconds` is 0.
  void Slice(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      if (!writer) {
        if (queue.empty()) return;
        writing = std::move(queue.front());
        queue.pop_front();
        writer = WriterFor(writing);
      }
      if (writer->Step(kSliceRows)) {
        done.push_back(
            {writing.due, writing.order, Land(folder, writing.name, writer->Take(), logs)});
        writer.reset();
      }
      if (seconds > 0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
              seconds)
        return;
    }
  }

  // Whether a write that falls due by poll `by` (every write when `by` is max) is not on the
  // disk yet. With the lock held.
  bool Writing(uint64_t by) const {
    return (!queue.empty() && queue.front().due <= by) || (working && workingDue <= by) ||
           (writer && writing.due <= by);
  }
  // Waits, with the lock held, until every write due by poll `by` is on the disk.
  void Finish(std::unique_lock<std::mutex>& lock, Encoding encoding, uint64_t by) {
    if (encoding == Encoding::Slices) {
      if (Writing(by)) Slice(0);
    } else {
      landed.wait(lock, [&] { return !Writing(by); });
    }
  }
};

// ---- The store's calls ------------------------------------------------------------------
ShelfStore::ShelfStore(std::string folder, Encoding encoding)
    : folder_(std::move(folder)), encoding_(encoding), worker_(std::make_unique<Worker>()) {
  worker_->folder = folder_;
}

ShelfStore::~ShelfStore() {
  if (worker_->thread.joinable()) {
    {
      std::lock_guard lock(worker_->m);
      worker_->stop = true;
    }
    worker_->wake.notify_all();
    worker_->thread.join();
  }
  // A sliced picture still waiting is written now rather than lost.
  if (encoding_ == Encoding::Slices) worker_->Slice(0);
  for (const std::string& line : worker_->logs) LogOnce(line);
}

SysClock::time_point ShelfStore::Now() const {
  return clock_ ? clock_() : SysClock::now();
}

void ShelfStore::Tell(const Event& event) const {
  if (listener_) listener_(event);
}

void ShelfStore::LogOnce(const std::string& line) {
  if (logged_.insert(line).second) engine::Log("shelf", line);
}

void ShelfStore::Save(ShelfImage picture) {
  const auto now = Now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  const std::string name = "candy-" + Stamp(now) + "-" + Digits(uint64_t(ms.count() % 1000), 3) +
                           "-" + Pid() + "-" + Serial() + ".png";
  std::lock_guard lock(worker_->m);
  const uint64_t order = saves_++;
  // A refusal has no write to wait for: it is told at the next poll.
  auto refuse = [&](std::string why) {
    worker_->done.push_back(
        {polls_ + 1, order, {.saved = false, .name = name, .why = std::move(why), .count = 0}});
  };
  if (folder_.empty()) {
    refuse("the shelf has no folder (the preferences live in memory only)");
    return;
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4) {
    refuse("a picture of " + std::to_string(picture.width) + " x " +
           std::to_string(picture.height) + " with " + std::to_string(picture.rgba.size()) +
           " bytes");
    return;
  }
  worker_->queue.push_back({name, std::move(picture), polls_ + kTellAfterPolls, order});
  if (encoding_ == Encoding::Thread) {
    if (!worker_->thread.joinable())
      worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
    worker_->wake.notify_one();
  }
}

std::vector<ShelfStore::Written> ShelfStore::Poll() {
  ++polls_;
  std::vector<Worker::Finished> due;
  std::vector<std::string> logs;
  {
    std::unique_lock lock(worker_->m);
    if (encoding_ == Encoding::Slices) worker_->Slice(kSliceSeconds);
    worker_->Finish(lock, encoding_, polls_);
    auto& done = worker_->done;
    auto later = std::stable_partition(done.begin(), done.end(),
                                       [&](const Worker::Finished& f) { return f.due <= polls_; });
    due.assign(std::make_move_iterator(done.begin()), std::make_move_iterator(later));
    done.erase(done.begin(), later);
    logs = std::exchange(worker_->logs, {});
  }
  std::sort(due.begin(), due.end(), [](const Worker::Finished& a, const Worker::Finished& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (const std::string& line : logs) LogOnce(line);
  std::vector<Written> told;
  for (Worker::Finished& f : due) {
    const Written& w = f.written;
    Tell({.action = w.saved ? "saved" : "skipped", .name = w.name, .why = w.why, .count = w.count});
    told.push_back(std::move(f.written));
  }
  return told;
}

bool ShelfStore::busy() const {
  std::lock_guard lock(worker_->m);
  return worker_->Writing(UINT64_MAX) || !worker_->done.empty();
}

void ShelfStore::FinishWrites() {
  std::unique_lock lock(worker_->m);
  worker_->Finish(lock, encoding_, UINT64_MAX);
}

std::vector<std::string> ShelfStore::Names() {
  std::vector<std::string> pictures;
  if (folder_.empty()) return pictures;
  // What the folder holds would otherwise hang on how far the worker has got.
  FinishWrites();
  if (!binChecked_) {
    binChecked_ = true;
    ExpireBin();
  }
  std::vector<std::string> names;
  std::string why;
  bool absent = false;
  if (!ListFolder(folder_, names, why, &absent)) {
    if (!absent) LogOnce(why);  // no folder yet: nothing was kept
    return pictures;
  }
  for (const std::string& n : names) {
    const std::string path = folder_ + "/" + n;
    if (n == kBin) continue;
    // A write under way (or one a crash cut short): its own temporary name.
    if (n.size() > kPictureForm.size() && IsPictureName(n.substr(0, kPictureForm.size())) &&
        n.compare(kPictureForm.size(), 4, ".tmp") == 0)
      continue;
    if (!IsPictureName(n)) {
      LogOnce(path + " is not one of the shelf's pictures; left as it is");
      continue;
    }
    std::string words;
    if (engine::LookAtPath(path, &words) != engine::PathKind::Regular) {
      LogOnce(path + " is " + words + ", not a picture; skipped");
      continue;
    }
    if (!HeaderReads(path, why)) {
      LogOnce(why + "; skipped");
      continue;
    }
    pictures.push_back(n);
  }
  std::sort(pictures.rbegin(), pictures.rend());
  if (pictures.size() > kKeep) pictures.resize(kKeep);
  return pictures;
}

bool ShelfStore::Load(const std::string& name, ShelfImage& out, std::string& why, int maxSide) {
  if (folder_.empty() || !IsPictureName(name)) {
    why = "'" + name + "' is not one of the shelf's pictures";
    return false;
  }
  const std::string path = folder_ + "/" + name;
  std::string bytes, error;
  engine::ReadStatus status = engine::ReadRegularFile(path, kMaxFileBytes, bytes, error);
  ShelfImage picture;
  if (status != engine::ReadStatus::Ok) {
    why = error;
  } else if (!engine::DecodePng(bytes,
                                {.maxSide = kMaxSide, .maxPixels = uint64_t(kMaxSide) * kMaxSide},
                                picture.width, picture.height, picture.rgba, error)) {
    why = path + " is " + error;
  } else {
    out = ScaleToFit(picture, maxSide);
    return true;
  }
  LogOnce(why + "; skipped");
  return false;
}

// ---- ShelfOf ----------------------------------------------------------------------------
namespace {
struct ShelfSlot {
  std::unique_ptr<ShelfStore> store;
};
void OpenShelf(ShelfSlot& slot, std::string folder) {
  slot.store = std::make_unique<ShelfStore>(std::move(folder));
  // Names and reasons carry times and paths that differ from run to run; the trace keeps what a
  // replay can compare.
  slot.store->SetListener([](const ShelfStore::Event& e) {
    engine::Trace::Emit("shelf", {{"action", e.action}, {"count", uint64_t(e.count)}});
  });
}
}  // namespace

ShelfStore& ShelfOf(engine::Engine& engine) {
  ShelfSlot& slot = engine.Local<ShelfSlot>();
  if (!slot.store) {
    std::string folder;
    if (auto* prefs = engine.GetSystem<engine::Preferences>(); prefs && !prefs->path().empty()) {
      const std::filesystem::path p(prefs->path());
      folder =
          ((p.has_parent_path() ? p.parent_path() : std::filesystem::path(".")) / "shelf").string();
    }
    OpenShelf(slot, std::move(folder));
  }
  return *slot.store;
}

void UseShelfFolder(engine::Engine& engine, std::string folder) {
  OpenShelf(engine.Local<ShelfSlot>(), std::move(folder));
}

}  // namespace game
