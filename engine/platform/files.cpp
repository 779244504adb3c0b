/*
 * Reads, replaces and appends to files through POSIX descriptors, checking the kind of file at the
 * path and again on what was opened. Reading goes from a look at the path to an open descriptor to
 * a bounded loop. Replacing writes a temporary file in the same folder and renames it over the
 * target as the last change. Failures become sentences built from errno, so the text must be made
 * before another system call can overwrite it. A folder lock is separate: callers hold it around
 * their own read and replace.
 */
#include "engine/platform/files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/web_page.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string Errno() {
  return std::strerror(errno);
}

std::string KindWords(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotOurs(const std::string& path, const std::string& words) {
  return path + " is " + words + ", not a plain file, so the game leaves it as it is";
}

// The turns of this process's folder locks: the one lock of a process, so it outlives engines.
std::mutex& LockTurns() {
  static std::mutex turns;
  return turns;
}

// A bare "prefs.json" has no parent, so its folder is ".".
std::string FolderOf(const std::string& path) {
  fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  // One write may take only part of the bytes: if 4 of 10 go, the next turn starts 4 further on
  // with 6 left. A signal before anything was written just repeats the call.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      // A write of nothing sets no errno; this gives the caller's message a cause, and returning
      // keeps the loop from spinning.
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}
}  // namespace

PathKind LookAtPath(const std::string& path, std::string* words) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (words) *words = Errno();
    // Only ENOENT means absent. Another failure, such as a folder that may not be searched, says
    // nothing about whether a file is there.
    return errno == ENOENT ? PathKind::Absent : PathKind::Unknown;
  }
  if (words) *words = S_ISREG(st.st_mode) ? "a file" : KindWords(st.st_mode);
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  return S_ISLNK(st.st_mode) ? PathKind::Link : PathKind::Other;
}

int OpenRegularFile(const std::string& path, std::string& error, PathKind* kind, uint64_t* size) {
  PathKind seen = PathKind::Unknown;
  auto refuse = [&](PathKind k, std::string why) {
    if (kind) *kind = k;
    error = std::move(why);
    return -1;
  };
  // A look first, so that a device or a FIFO is not even opened.
  std::string words;
  seen = LookAtPath(path, &words);
  if (seen == PathKind::Absent) return refuse(seen, path + " is not there");
  // Unknown goes on to the open below, whose own error then decides the answer.
  if (seen == PathKind::Link || seen == PathKind::Other) return refuse(seen, NotOurs(path, words));
  // Non-blocking and not following a link, in case either was swapped in since the look.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // With O_NOFOLLOW, a link as the last part of the path fails with ELOOP.
    if (errno == ELOOP) return refuse(PathKind::Link, NotOurs(path, "a symbolic link"));
    return refuse(errno == ENOENT ? PathKind::Absent : PathKind::Unknown,
                  "cannot read " + path + ": " + Errno());
  }
  // Asks about the open descriptor, not the path, so a later swap at the path cannot change the
  // answer.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(PathKind::Other, NotOurs(path, KindWords(st.st_mode)));
  }
  if (kind) *kind = PathKind::Regular;
  if (size) *size = uint64_t(st.st_size);
  // The descriptor is the caller's to close.
  return fd;
}

ReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out,
                           std::string& error) {
  out.clear();
  PathKind kind = PathKind::Unknown;
  uint64_t size = 0;
  int fd = OpenRegularFile(path, error, &kind, &size);
  if (fd < 0) {
    if (kind == PathKind::Absent) return ReadStatus::Absent;
    return kind == PathKind::Unknown ? ReadStatus::Failed : ReadStatus::NotAFile;
  }
  ReadStatus status = ReadStatus::Ok;
  // A file already too long is turned down before a byte is read.
  if (size > maxBytes) {
    status = ReadStatus::TooBig;
  } else {
    // The length may change while it is read; the limit holds whatever it turns out to be.
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        status = ReadStatus::Failed;
        error = "cannot read " + path + ": " + Errno();
        break;
      }
      if (n == 0) break;
      out.append(buf, size_t(n));
      // With a limit of 100000, two full reads make 131072 bytes and end the loop, so a growing
      // file costs at most one buffer beyond the limit.
      if (out.size() > maxBytes) {
        status = ReadStatus::TooBig;
        break;
      }
    }
  }
  ::close(fd);
  if (status == ReadStatus::TooBig) {
    error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    out.clear();
  }
  return status;
}

std::string TemporaryPrefix(const std::string& path) {
  return path + ".tmp";
}

bool ReplaceFile(const std::string& path, std::initializer_list<std::string_view> pieces,
                 std::string& error, const ReplaceDef& def) {
  const std::string folder = FolderOf(path);
  std::error_code ec;
  // The result is not looked at: if the folder could not be made, creating the temporary file
  // fails and reports it.
  fs::create_directories(folder, ec);
  struct stat old {};
  bool hadFile = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) {
      error = NotOurs(path, KindWords(old.st_mode));
      return false;
    }
    hadFile = true;
  }
  // Shared by all threads, so two saves in one process get different names.
  static std::atomic<unsigned> serial{0};
  std::string tmp;
  int fd = -1;
  // O_EXCL refuses a name that exists, perhaps left by an earlier process with the same pid; the
  // next number is then tried. Any other error would only repeat, so it ends the loop.
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    tmp = TemporaryPrefix(path) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, def.mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot create " + tmp + ": " + Errno();
    return false;
  }
  auto fail = [&](const std::string& what) {
    error = what + " " + tmp + ": " + Errno();
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  // The mode given to open is narrowed by the umask, while fchmod sets it exactly. The mask drops
  // the file type: 0100600 becomes 0600.
  if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot set the mode of");
  for (std::string_view piece : pieces)
    if (!WriteAll(fd, piece)) return fail("cannot write");
  // The contents must reach the disk before the rename does, or a crash could leave the new name
  // on an incomplete file.
  if (def.sync && ::fsync(fd) != 0) return fail("cannot flush");
  // Some file systems report a failed write only here. `fail` is not used because it would close
  // the descriptor a second time.
  if (::close(fd) != 0) {
    error = "cannot close " + tmp + ": " + Errno();
    ::unlink(tmp.c_str());
    return false;
  }
  // Something may have been put at the path while the file was written; a rename would
  // replace it, whatever it is.
  struct stat now {};
  if (::lstat(path.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
    error = NotOurs(path, KindWords(now.st_mode));
    ::unlink(tmp.c_str());
    return false;
  }
  // Both names are in one folder, hence normally on one file system, where rename swaps them in a
  // single step.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + Errno();
    ::unlink(tmp.c_str());
    return false;
  }
  if (def.sync) {
    // The rename itself is on the disk once the folder is.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened or flushed does not make
    // the call fail.
    if (dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
#if defined(__EMSCRIPTEN__)
    // A page's files are on the disk once IndexedDB has them.
    web::SyncSavedFiles();
#endif
  }
  return true;
}

LineFile::~LineFile() {
  Close();
}

bool LineFile::Create(const std::string& path, std::string& error) {
  // Lets one object be used for several files in turn.
  Close();
  path_ = path;
  error_.clear();
  whole_ = 0;
  std::string words;
  PathKind kind = LookAtPath(path, &words);
  if (kind == PathKind::Link || kind == PathKind::Other) {
    // Refusals here go to the caller's `error` alone; error_ stays empty and failed() false, as
    // they are for writes that break off later.
    error = NotOurs(path, words);
    return false;
  }
  // Not emptied on opening: only once it is known to be a regular file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                  0644);
  if (fd < 0) {
    error =
        errno == ELOOP ? NotOurs(path, "a symbolic link") : "cannot write " + path + ": " + Errno();
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = NotOurs(path, KindWords(st.st_mode));
    ::close(fd);
    return false;
  }
  if (::ftruncate(fd, 0) != 0) {
    error = "cannot empty " + path + ": " + Errno();
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool LineFile::Append(std::string_view line) {
  if (fd_ < 0) return false;
  if (WriteAll(fd_, line)) {
    // Counts only lines that went whole, which makes it the length to cut back to.
    whole_ += line.size();
    return true;
  }
  // Taken before ftruncate can change errno. If 120 bytes are whole and 15 of the next 40 went,
  // the file is cut from 135 back to 120.
  const std::string why = Errno();
  // Whatever part of the line went is taken back, so every line in the file reads whole.
  const bool cut = ::ftruncate(fd_, off_t(whole_)) == 0;
  error_ = "cannot write " + path_ + " (" + why + "); " +
           (cut ? "it ends at its last whole line" : "its last line is cut short");
  ::close(fd_);
  // Later calls to Append now return false at once, and error_ keeps the first cause.
  fd_ = -1;
  return false;
}

void LineFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The turn within the process comes first and has no time limit; `waitSeconds` counts only the
// wait for other holders of the folder's lock.
FolderLock::FolderLock(const std::string& path, double waitSeconds) : turn_(LockTurns()) {
  fd_ = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    // Any other error means that waiting would not help, so neither flag is set.
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    // Checked after the attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= end) {
      busy_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

FolderLock::~FolderLock() {
  // This runs before the member turn_ is destroyed, so the next thread in line finds the folder's
  // lock already released.
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace engine
