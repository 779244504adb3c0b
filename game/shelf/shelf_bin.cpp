// The bin: a deleted picture waits inside the shelf's folder for ShelfStore::kBinDays, named
// by when it was deleted, until it is restored or its days are over.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/files.h"
#include "game/shelf/shelf_files.h"
#include "game/shelf/shelf_store.h"

namespace game {
using namespace shelf_files;
namespace {
// Delete, DeleteAll and Restore all give this reason when they do not get the folder lock.
constexpr const char* kBusy = "another copy of the game is changing the shelf; try again";
}

// Moves one picture by renaming it, so its bytes are not copied. Delete and DeleteAll call this
// while holding the folder lock and sync the folders afterwards, which lets DeleteAll sync once
// for a whole batch.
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
  // lstat does not follow links, so a symbolic link in the bin's place fails the directory test
  // below and is refused.
  if (::lstat(bin.c_str(), &st) != 0) {
    // EEXIST counts as success: something else may have made the bin since the lstat.
    if (::mkdir(bin.c_str(), 0755) != 0 && errno != EEXIST) {
      why = "cannot make the bin " + bin + ": " + std::strerror(errno);
      return false;
    }
  } else if (!S_ISDIR(st.st_mode)) {
    engine::LookAtPath(bin, &words);
    why = bin + " is " + words + ", so nothing can go into the bin";
    return false;
  }
  // The stamp leads because Restore and BinNames compare entries as plain strings to find the
  // latest deletion. Pid and serial keep entries apart when one name is binned twice under the
  // same stamp, since rename would replace an equal entry. The part before the name must stay as
  // long as kBinForm, which is what readers cut off to get the name back.
  const std::string entry = bin + "/" + Stamp(now) + "-" + Pid() + "-" + Serial() + "~" + name;
  if (std::rename(path.c_str(), entry.c_str()) != 0) {
    why = "cannot move " + path + " into the bin: " + std::strerror(errno);
    return false;
  }
  return true;
}

// Delete and Restore call this before they take the folder lock, because ExpireBin takes that lock
// itself.
bool ShelfStore::ReadyToChange(const std::string& name, std::string& why) {
  if (folder_.empty() || !IsPictureName(name)) {
    why = "'" + name + "' is not one of the shelf's pictures";
    return false;
  }
  // A write landing in the middle would change what the folder holds under the change.
  FinishWrites();
  ExpireBin();
  return true;
}

bool ShelfStore::Delete(const std::string& name, std::string& why) {
  if (!ReadyToChange(name, why)) return false;
  {
    engine::FolderLock lock(folder_ + "/", kLockWait);
    if (lock.busy()) {
      why = kBusy;
      return false;
    }
    if (!MoveToBin(name, Now(), why)) return false;
    // The rename changed two directories, so both are synced.
    SyncFolders({folder_, folder_ + "/" + kBin});
  }
  Tell({.action = "deleted", .name = name, .why = {}, .count = Names().size()});
  return true;
}

// One failure does not stop the rest. With five pictures of which two fail, three are moved and
// announced, and the result is still false with the first failure's reason.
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
      why = kBusy;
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
  // Counted once after the batch, so each event carries the final number, not a countdown.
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
  if (!ReadyToChange(name, why)) return false;
  {
    engine::FolderLock lock(folder_ + "/", kLockWait);
    if (lock.busy()) {
      why = kBusy;
      return false;
    }
    // Checked under the lock, just before a picture is added back.
    if (PictureFiles(folder_).size() >= kKeep) {
      why = "the shelf is full (" + std::to_string(kKeep) + " pictures): delete one first";
      return false;
    }
    const std::string bin = folder_ + "/" + kBin;
    std::vector<std::string> entries;
    ListFolder(bin, entries, why);
    std::string newest;
    // Picks the latest deletion of this name; older entries of the same name stay in the bin.
    for (const std::string& e : entries)
      if (IsBinEntry(e) && e.substr(kBinForm.size()) == name && e > newest &&
          engine::LookAtPath(bin + "/" + e) == engine::PathKind::Regular)
        newest = e;
    if (newest.empty()) {
      why = name + " is not in the bin";
      return false;
    }
    const std::string path = folder_ + "/" + name;
    // rename would silently replace a picture already at this path.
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
  // Sorting through reverse iterators puts the latest deletion first. The loop below keeps a
  // name's first appearance, so deleting a, b, then a again lists a, b.
  std::sort(ours.rbegin(), ours.rend());
  for (const std::string& e : ours) {
    std::string name = e.substr(kBinForm.size());
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
  return out;
}

// Age comes from the stamp in the entry's name, as renaming a file leaves its modification time
// alone. A bin that cannot be listed ends the call before the lock is taken.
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
    // An entry exactly kBinDays old is already removed; only later ones are kept.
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

}  // namespace game
