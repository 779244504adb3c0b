// The files the game writes and reads outside its assets: never through a link, never waiting
// on a FIFO, never half a file on a full disk.
#include "engine/platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/harness.h"

namespace {
namespace fs = std::filesystem;
using testing_support::Slurp;
using testing_support::SmallDisk;
using testing_support::TempDir;

// Counts direct entries, hidden ones included, without looking into folders.
size_t EntriesIn(const std::string& dir) {
  return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Reading, replacing and line-by-line writing must each refuse such a path and leave both it and
// the victim unchanged.
TEST(Files, WhatIsNotARegularFileIsNeitherReadNorWrittenNorWaitedOn) {
  CANDY_SKIP_IN_BROWSER("its file system makes no FIFO");
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const std::string& victim)> make;
  };
  // Creating a file through the link to no file would make victim.none, which the count of two
  // entries at the end would show. Reading /dev/zero never reaches an end, and opening a FIFO
  // normally waits for its other side.
  const Case cases[] = {
      {"link to a file", [](auto& p, auto& v) { fs::create_symlink(v, p); }},
      {"link to no file", [](auto& p, auto& v) { fs::create_symlink(v + ".none", p); }},
      {"link to a device", [](auto& p, auto&) { fs::create_symlink("/dev/zero", p); }},
      {"FIFO", [](auto& p, auto&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"folder", [](auto& p, auto&) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("file"), victim = dir.File("victim");
    std::ofstream(victim) << "kept";
    c.make(path, victim);
    // symlink_status looks at the link itself; status would follow it and miss a link replaced by
    // a plain file.
    const auto type = fs::symlink_status(path).type();
    const auto start = std::chrono::steady_clock::now();

    std::string text, error;
    EXPECT_EQ(engine::ReadRegularFile(path, 1 << 20, text, error), engine::ReadStatus::NotAFile);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(engine::ReplaceFile(path, {"new"}, error));
    EXPECT_NE(error.find("leaves it as it is"), std::string::npos) << error;
    engine::LineFile lines;
    EXPECT_FALSE(lines.Create(path, error));
    EXPECT_FALSE(lines.Append("a line\n"));

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(fs::symlink_status(path).type(), type);
    EXPECT_EQ(Slurp(victim), "kept");
    EXPECT_EQ(EntriesIn(dir.path()), 2u) << "no temporary file left beside it";
  }
}

TEST(Files, AFullDiskLeavesTheOldFileOrWholeLines) {
  {
    // The disk holds 16384 bytes and the second write asks for 65536, so it has to fail with the
    // old content already in place.
    SmallDisk disk(16 << 10);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk.File("prefs.json");
    std::string error;
    ASSERT_TRUE(engine::ReplaceFile(path, {"old"}, error)) << error;
    EXPECT_FALSE(engine::ReplaceFile(path, {std::string(64 << 10, 'x')}, error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_EQ(EntriesIn(disk.path()), 1u) << "the temporary file is gone";
  }
  {
    SmallDisk disk(16 << 10);
    const std::string path = disk.File("trace.jsonl");
    engine::LineFile file;
    std::string error;
    ASSERT_TRUE(file.Create(path, error)) << error;
    // Lines of 70 bytes: the disk fills in the middle of one.
    const std::string line = std::string(69, 'x') + "\n";
    // At most 234 whole lines (16380 bytes) fit in 16384, so the limit of 1000 is reached only if
    // the disk is not as small as asked.
    int written = 0;
    while (written < 1000 && file.Append(line)) ++written;
    ASSERT_LT(written, 1000) << "the disk never filled";
    EXPECT_NE(file.error().find("No space left"), std::string::npos) << file.error();
    EXPECT_NE(file.error().find("last whole line"), std::string::npos) << file.error();
    EXPECT_FALSE(file.Append(line)) << "nothing after a line that did not go";
    file.Close();
    // An exact multiple of 70 bytes: no part of the line that failed may remain at the end of the
    // file.
    EXPECT_EQ(fs::file_size(path), size_t(written) * line.size());
  }
}

}  // namespace
