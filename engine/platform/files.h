// Files the game keeps beside its assets: the preferences, a trace, pictures, recordings, the
// raster cache. Every one of them is opened here, so that one set of rules holds for all:
//
// - only regular files are read or written; a symbolic link at the path is never followed,
//   renamed, replaced or written through (a link in the folders above it is the user's choice
//   and is followed as usual);
// - a FIFO or a device is never opened in a way that could wait on it;
// - a file is replaced whole (a temporary file of this process's own, renamed over it) or
//   written front to back in whole lines, so a full disk or a crash never leaves half of one.
//
// Every refusal says why in a sentence that names the path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

// What a path holds, without following a link there.
enum class PathKind { Absent, Regular, Link, Other, Unknown };
// `words` (when given) gets "a symbolic link", "a folder", "a FIFO", "a device" and so on.
PathKind LookAtPath(const std::string& path, std::string* words = nullptr);

// Opens the regular file at `path` for reading. -1 with `error` set for anything else (a link,
// a FIFO, a device, a folder) and when it cannot be opened; `kind` says which. On success
// `size` (when given) holds its length.
int OpenRegularFile(const std::string& path, std::string& error, PathKind* kind = nullptr,
                    uint64_t* size = nullptr);

enum class ReadStatus { Ok, Absent, NotAFile, TooBig, Failed };
// Reads the whole regular file at `path` into `out`; a file longer than `maxBytes` is TooBig
// and is not read past the limit. `error` names the path and the cause when not Ok.
ReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out,
                           std::string& error);

struct ReplaceDef {
  // Flush the file and its folder to the disk before returning (what a player keeps); off for
  // what can be made again (pictures, cache entries).
  bool sync = true;
  // A new file gets this mode; a file that was there keeps its own.
  mode_t mode = 0644;
};
// Replaces the file at `path` with `pieces`, one after another, through a temporary file beside
// it ("<path>.tmp-<pid>-<n>"): readers see the old file or the new one, never half of one, and
// two copies of the game never write into one temporary file. A link or anything else that is
// not a regular file at `path` is left alone and the call fails. The folder is made if needed.
bool ReplaceFile(const std::string& path, std::initializer_list<std::string_view> pieces,
                 std::string& error, const ReplaceDef& def = {});
// The start of the names ReplaceFile gives its temporary files beside `path`.
std::string TemporaryPrefix(const std::string& path);

// A file written front to back in whole lines (a trace). A line that does not go whole (a full
// disk) is cut off again, so the file always ends at the end of a line; it then takes no more.
class LineFile {
 public:
  LineFile() = default;
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Makes the file, or empties the regular file that is there; refuses a link and anything
  // that is not a regular file, without waiting on a FIFO.
  bool Create(const std::string& path, std::string& error);
  // Writes one line, its newline included; false once a write has failed (see error()).
  bool Append(std::string_view line);
  void Close();
  bool failed() const { return !error_.empty(); }
  // Why the file stopped short, naming it; "" while all went well.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  uint64_t whole_ = 0;  // bytes of whole lines in the file
  std::string path_;
  std::string error_;
};

// An advisory lock (flock) on the folder that holds `path`, held while the object lives, so
// that copies of the game that read, change and write one file there take turns. It waits at
// most `waitSeconds` for another holder, so a program that keeps the lock cannot stall the
// game: then busy() is true. A folder that takes no locks (some network disks) is neither
// held nor busy. Within one process the locks are taken in turn (the kernel's lock is not
// fair, and a thread that saves in a loop would keep it from the others); do not nest them.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path, double waitSeconds);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return held_; }
  bool busy() const { return busy_; }

 private:
  std::unique_lock<std::mutex> turn_;
  int fd_ = -1;
  bool held_ = false;
  bool busy_ = false;
};

}  // namespace engine
