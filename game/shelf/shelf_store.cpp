// Sections: names and stamps; looking at files; landing a picture (the write and the limit);
// the worker; the store's calls; the bin; ShelfOf.
#include "game/shelf/shelf_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/platform/web_page.h"
#include "engine/render/png_codec.h"

namespace game {
namespace {
using SysClock = std::chrono::system_clock;

// The shelf's own mark in every picture it writes: what tells its files from look-alikes.
constexpr const char* kMark = "Cotton candy shelf";
constexpr const char* kBin = "bin";
// 'D' stands for a digit.
constexpr std::string_view kPictureForm = "candy-DDDDDDDD-DDDDDD-DDD-DDDDDDDDDD-DDDDDD.png";
constexpr std::string_view kBinForm = "DDDDDDDD-DDDDDD-DDDDDDDDDD-DDDDDD~";
// How long a parent's delete or restore waits for the other copy of the game; the limit and
// the bin's clearing, which can wait for the next time, barely wait.
constexpr double kLockWait = 0.5;
constexpr double kPassingLockWait = 0.01;
constexpr double kSliceSeconds = 0.004;
constexpr int kSliceRows = 8;

// ---- Names and stamps -------------------------------------------------------------------
bool FitsForm(std::string_view name, std::string_view form) {
  if (name.size() != form.size()) return false;
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i] == 'D' ? !(name[i] >= '0' && name[i] <= '9') : name[i] != form[i]) return false;
  }
  return true;
}

bool IsPictureName(std::string_view name) {
  return FitsForm(name, kPictureForm);
}

// A bin entry: when it was deleted, by whom, then the picture's own name.
bool IsBinEntry(std::string_view entry) {
  return entry.size() > kBinForm.size() && FitsForm(entry.substr(0, kBinForm.size()), kBinForm) &&
         IsPictureName(entry.substr(kBinForm.size()));
}

std::string Digits(uint64_t value, int width) {
  std::string s = std::to_string(value);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
  return s.substr(s.size() - size_t(width));
}

// "YYYYMMDD-HHMMSS" in UTC, so that names sort by time whatever the time zone.
std::string Stamp(SysClock::time_point t) {
  const std::time_t secs = SysClock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", (tm.tm_year + 1900) % 10000,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool ParseStamp(std::string_view s, SysClock::time_point& t) {
  auto num = [&](size_t at, size_t n) { return std::stoi(std::string(s.substr(at, n))); };
  std::tm tm{};
  tm.tm_year = num(0, 4) - 1900;
  tm.tm_mon = num(4, 2) - 1;
  tm.tm_mday = num(6, 2);
  tm.tm_hour = num(9, 2);
  tm.tm_min = num(11, 2);
  tm.tm_sec = num(13, 2);
  const std::time_t secs = timegm(&tm);
  if (secs == std::time_t(-1)) return false;
  t = SysClock::from_time_t(secs);
  return true;
}

// Unique within this process whatever the number of stores (tests run several at once); with
// the process id in the name, unique across copies of the game.
std::string Serial() {
  static std::atomic<uint32_t> serial{0};
  return Digits(++serial % 1000000, 6);
}

std::string Pid() {
  return Digits(uint64_t(::getpid()), 10);
}

// ---- Looking at files -------------------------------------------------------------------
// The names in a folder; false with `why` when it cannot be read (`absent` when not there).
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& why,
                bool* absent = nullptr) {
  names.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (absent) *absent = errno == ENOENT;
    why = "cannot read the shelf's folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(dir);
  return true;
}

// Whether a file's first bytes read as a PNG the shelf would show: cheap enough for a list.
bool HeaderReads(const std::string& path, std::string& why) {
  uint64_t size = 0;
  std::string error;
  const int fd = engine::OpenRegularFile(path, error, nullptr, &size);
  if (fd < 0) {
    why = error;
    return false;
  }
  if (size > ShelfStore::kMaxFileBytes) {
    ::close(fd);
    why = path + " is larger than " + std::to_string(ShelfStore::kMaxFileBytes) + " bytes";
    return false;
  }
  char head[33];
  size_t got = 0;
  while (got < sizeof head) {
    ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  engine::PngShape shape;
  if (!engine::ReadPngShape(std::string_view(head, got), shape, error)) {
    why = path + " is " + error;
    return false;
  }
  if (shape.width > ShelfStore::kMaxSide || shape.height > ShelfStore::kMaxSide) {
    why = path + " is a picture too large (" + std::to_string(shape.width) + " x " +
          std::to_string(shape.height) + ")";
    return false;
  }
  return true;
}

// Whether the file is one the shelf wrote: whole, unchanged and with its mark. Only such a file
// is ever removed.
bool IsOurs(const std::string& path, std::string& why) {
  std::string bytes, error, software;
  if (engine::ReadRegularFile(path, ShelfStore::kMaxFileBytes, bytes, error) !=
      engine::ReadStatus::Ok) {
    why = error;
    return false;
  }
  if (!engine::CheckPngChunks(bytes, error, &software)) {
    why = path + " is " + error;
    return false;
  }
  if (software != kMark) {
    why = path + " was not written by the shelf";
    return false;
  }
  return true;
}

// The pictures the shelf would show, oldest first: what the limit counts. A file it could not
// show does not take a picture's place.
std::vector<std::string> PictureFiles(const std::string& folder) {
  std::vector<std::string> names, pictures;
  std::string why;
  ListFolder(folder, names, why);
  for (const std::string& n : names)
    if (IsPictureName(n) && HeaderReads(folder + "/" + n, why)) pictures.push_back(n);
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

// Renames and removals are on the disk once their folders are.
void SyncFolders(std::initializer_list<std::string> folders) {
  for (const std::string& f : folders) {
    const int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fsync(fd);
    ::close(fd);
  }
#if defined(__EMSCRIPTEN__)
  engine::web::SyncSavedFiles();
#endif
}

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
  };
  std::string folder;
  std::mutex m;
  std::condition_variable wake;
  std::deque<Job> queue;
  bool working = false;
  bool stop = false;
  std::vector<Written> done;
  std::vector<std::string> logs;
  std::thread thread;
  // The sliced encoding's picture under way.
  std::unique_ptr<engine::PngWriter> writer;
  std::string writing;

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
      lock.unlock();
      auto w = WriterFor(job);
      w->Step(INT_MAX);
      std::vector<std::string> lines;
      Written result = Land(folder, job.name, w->Take(), lines);
      lock.lock();
      done.push_back(std::move(result));
      logs.insert(logs.end(), lines.begin(), lines.end());
      working = false;
    }
  }

  // The sliced encoding: works for about `seconds`, or to the end when `seconds` is 0.
  void Slice(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      if (!writer) {
        if (queue.empty()) return;
        Job job = std::move(queue.front());
        queue.pop_front();
        writing = job.name;
        writer = WriterFor(job);
      }
      if (writer->Step(kSliceRows)) {
        done.push_back(Land(folder, writing, writer->Take(), logs));
        writer.reset();
      }
      if (seconds > 0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
              seconds)
        return;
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
  if (folder_.empty()) {
    worker_->done.push_back({.saved = false,
                             .name = name,
                             .why = "the shelf has no folder (the preferences live in memory only)",
                             .count = 0});
    return;
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4) {
    worker_->done.push_back({.saved = false,
                             .name = name,
                             .why = "a picture of " + std::to_string(picture.width) + " x " +
                                    std::to_string(picture.height) + " with " +
                                    std::to_string(picture.rgba.size()) + " bytes",
                             .count = 0});
    return;
  }
  worker_->queue.push_back({name, std::move(picture)});
  if (encoding_ == Encoding::Thread) {
    if (!worker_->thread.joinable())
      worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
    worker_->wake.notify_one();
  }
}

std::vector<ShelfStore::Written> ShelfStore::Poll() {
  std::vector<Written> done;
  std::vector<std::string> logs;
  {
    std::lock_guard lock(worker_->m);
    if (encoding_ == Encoding::Slices) worker_->Slice(kSliceSeconds);
    done = std::exchange(worker_->done, {});
    logs = std::exchange(worker_->logs, {});
  }
  for (const std::string& line : logs) LogOnce(line);
  for (const Written& w : done)
    Tell({.action = w.saved ? "saved" : "skipped", .name = w.name, .why = w.why, .count = w.count});
  return done;
}

bool ShelfStore::busy() const {
  std::lock_guard lock(worker_->m);
  return !worker_->queue.empty() || worker_->working || worker_->writer;
}

std::vector<std::string> ShelfStore::Names() {
  std::vector<std::string> pictures;
  if (folder_.empty()) return pictures;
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

// ---- The bin ----------------------------------------------------------------------------
bool ShelfStore::MoveToBin(const std::string& name, SysClock::time_point now, std::string& why) {
  const std::string path = folder_ + "/" + name;
  std::string words;
  const engine::PathKind kind = engine::LookAtPath(path, &words);
  if (kind == engine::PathKind::Absent) {
    why = path + " is not on the shelf";
    return false;
  }
  if (kind != engine::PathKind::Regular) {
    why = path + " is " + words + ", not a picture of the shelf";
    return false;
  }
  if (!HeaderReads(path, why)) return false;
  const std::string bin = folder_ + "/" + kBin;
  struct stat st {};
  if (::lstat(bin.c_str(), &st) != 0) {
    if (::mkdir(bin.c_str(), 0755) != 0 && errno != EEXIST) {
      why = "cannot make the bin " + bin + ": " + std::strerror(errno);
      return false;
    }
  } else if (!S_ISDIR(st.st_mode)) {
    engine::LookAtPath(bin, &words);
    why = bin + " is " + words + ", so nothing can go into the bin";
    return false;
  }
  const std::string entry = bin + "/" + Stamp(now) + "-" + Pid() + "-" + Serial() + "~" + name;
  if (std::rename(path.c_str(), entry.c_str()) != 0) {
    why = "cannot move " + path + " into the bin: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ShelfStore::Delete(const std::string& name, std::string& why) {
  if (folder_.empty() || !IsPictureName(name)) {
    why = "'" + name + "' is not one of the shelf's pictures";
    return false;
  }
  ExpireBin();
  {
    engine::FolderLock lock(folder_ + "/", kLockWait);
    if (lock.busy()) {
      why = "another copy of the game is changing the shelf; try again";
      return false;
    }
    if (!MoveToBin(name, Now(), why)) return false;
    SyncFolders({folder_, folder_ + "/" + kBin});
  }
  Tell({.action = "deleted", .name = name, .why = {}, .count = Names().size()});
  return true;
}

bool ShelfStore::DeleteAll(std::string& why) {
  if (folder_.empty()) {
    why = "the shelf has no folder";
    return false;
  }
  const std::vector<std::string> names = Names();
  std::vector<std::string> moved;
  std::string failed;
  {
    engine::FolderLock lock(folder_ + "/", kLockWait);
    if (lock.busy()) {
      why = "another copy of the game is changing the shelf; try again";
      return false;
    }
    const auto now = Now();
    for (const std::string& n : names) {
      std::string one;
      if (MoveToBin(n, now, one))
        moved.push_back(n);
      else if (failed.empty())
        failed = one;
    }
    if (!moved.empty()) SyncFolders({folder_, folder_ + "/" + kBin});
  }
  const size_t left = Names().size();
  for (const std::string& n : moved)
    Tell({.action = "deleted", .name = n, .why = {}, .count = left});
  if (!failed.empty()) {
    why = failed;
    return false;
  }
  return true;
}

bool ShelfStore::Restore(const std::string& name, std::string& why) {
  if (folder_.empty() || !IsPictureName(name)) {
    why = "'" + name + "' is not one of the shelf's pictures";
    return false;
  }
  ExpireBin();
  {
    engine::FolderLock lock(folder_ + "/", kLockWait);
    if (lock.busy()) {
      why = "another copy of the game is changing the shelf; try again";
      return false;
    }
    if (PictureFiles(folder_).size() >= kKeep) {
      why = "the shelf is full (" + std::to_string(kKeep) + " pictures): delete one first";
      return false;
    }
    const std::string bin = folder_ + "/" + kBin;
    std::vector<std::string> entries;
    ListFolder(bin, entries, why);
    std::string newest;
    for (const std::string& e : entries)
      if (IsBinEntry(e) && e.substr(kBinForm.size()) == name && e > newest &&
          engine::LookAtPath(bin + "/" + e) == engine::PathKind::Regular)
        newest = e;
    if (newest.empty()) {
      why = name + " is not in the bin";
      return false;
    }
    const std::string path = folder_ + "/" + name;
    if (engine::LookAtPath(path) != engine::PathKind::Absent) {
      why = path + " is already there; the one in the bin stays";
      return false;
    }
    if (std::rename((bin + "/" + newest).c_str(), path.c_str()) != 0) {
      why = "cannot bring " + name + " back from the bin: " + std::strerror(errno);
      return false;
    }
    SyncFolders({folder_, bin});
  }
  Tell({.action = "restored", .name = name, .why = {}, .count = Names().size()});
  return true;
}

std::vector<std::string> ShelfStore::BinNames() {
  std::vector<std::string> out;
  if (folder_.empty()) return out;
  ExpireBin();
  const std::string bin = folder_ + "/" + kBin;
  std::vector<std::string> entries;
  std::string why;
  ListFolder(bin, entries, why);
  std::vector<std::string> ours;
  for (const std::string& e : entries)
    if (IsBinEntry(e) && engine::LookAtPath(bin + "/" + e) == engine::PathKind::Regular)
      ours.push_back(e);
  std::sort(ours.rbegin(), ours.rend());
  for (const std::string& e : ours) {
    std::string name = e.substr(kBinForm.size());
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
  return out;
}

void ShelfStore::ExpireBin() {
  const std::string bin = folder_ + "/" + kBin;
  std::vector<std::string> entries;
  std::string why;
  bool absent = false;
  if (folder_.empty() || !ListFolder(bin, entries, why, &absent)) return;
  engine::FolderLock lock(folder_ + "/", kPassingLockWait);
  if (lock.busy()) return;  // the other copy clears it, or the next call does
  const auto oldest = Now() - std::chrono::hours(24) * kBinDays;
  bool removed = false;
  for (const std::string& e : entries) {
    SysClock::time_point deleted;
    if (!IsBinEntry(e) || !ParseStamp(e, deleted) || deleted > oldest) continue;
    const std::string path = bin + "/" + e;
    if (!IsOurs(path, why)) {
      LogOnce(why + "; left in the bin");
      continue;
    }
    if (::unlink(path.c_str()) == 0)
      removed = true;
    else
      LogOnce("cannot remove " + path + ": " + std::strerror(errno));
  }
  if (removed) SyncFolders({bin});
}

// ---- ShelfOf ----------------------------------------------------------------------------
ShelfStore& ShelfOf(engine::Engine& engine) {
  struct Slot {
    std::unique_ptr<ShelfStore> store;
  };
  Slot& slot = engine.Local<Slot>();
  if (!slot.store) {
    std::string folder;
    if (auto* prefs = engine.GetSystem<engine::Preferences>(); prefs && !prefs->path().empty()) {
      const std::filesystem::path p(prefs->path());
      folder =
          ((p.has_parent_path() ? p.parent_path() : std::filesystem::path(".")) / "shelf").string();
    }
    slot.store = std::make_unique<ShelfStore>(folder);
    // Names and reasons carry times and paths that differ from run to run; the trace keeps
    // what a replay can compare.
    slot.store->SetListener([](const ShelfStore::Event& e) {
      engine::Trace::Emit("shelf", {{"action", e.action}, {"count", uint64_t(e.count)}});
    });
  }
  return *slot.store;
}

}  // namespace game
