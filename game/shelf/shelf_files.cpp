#include "game/shelf/shelf_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/files.h"
#include "engine/platform/web_page.h"
#include "engine/render/png_codec.h"
#include "game/shelf/shelf_store.h"

namespace game::shelf_files {
namespace {
bool FitsForm(std::string_view name, std::string_view form) {
  if (name.size() != form.size()) return false;
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i] == 'D' ? !(name[i] >= '0' && name[i] <= '9') : name[i] != form[i]) return false;
  }
  return true;
}

}  // namespace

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
                bool* absent) {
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

}  // namespace game::shelf_files
