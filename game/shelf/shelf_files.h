// The shelf's files on disk, shared by the store's writes and its bin: which names are the
// shelf's, the stamps in them, and the looks at a file that decide whether the shelf shows it
// and whether it may remove it. Inside the shelf only.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace game::shelf_files {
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

bool IsPictureName(std::string_view name);
// A bin entry: when it was deleted, by whom, then the picture's own name.
bool IsBinEntry(std::string_view entry);
// `value` as `width` digits (the last ones when it has more).
std::string Digits(uint64_t value, int width);
// "YYYYMMDD-HHMMSS" in UTC, so that names sort by time whatever the time zone.
std::string Stamp(SysClock::time_point t);
bool ParseStamp(std::string_view s, SysClock::time_point& t);
// Unique within this process whatever the number of stores; with the process id in a name,
// unique across copies of the game.
std::string Serial();
std::string Pid();

// The names in a folder; false with `why` when it cannot be read (`absent` when not there).
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& why,
                bool* absent = nullptr);
// Whether a file's first bytes read as a PNG the shelf would show: cheap enough for a list.
bool HeaderReads(const std::string& path, std::string& why);
// Whether the file is one the shelf wrote: whole, unchanged and with its mark. Only such a file
// is ever removed.
bool IsOurs(const std::string& path, std::string& why);
// The pictures the shelf would show, oldest first: what the limit counts. A file it could not
// show does not take a picture's place.
std::vector<std::string> PictureFiles(const std::string& folder);
// Renames and removals are on the disk once their folders are (and, on the web, in IndexedDB).
void SyncFolders(std::initializer_list<std::string> folders);

}  // namespace game::shelf_files
