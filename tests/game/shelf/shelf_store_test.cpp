// The shelf's store on disk: pictures land whole and in order, the limit keeps the newest, the
// bin keeps a deleted picture for its days, two copies of the game keep each other's pictures,
// and a file the shelf did not write is shown if it can be, skipped if not, and never removed.
#include "game/shelf/shelf_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/platform/preferences.h"
#include "engine/render/png_codec.h"
#include "tests/support/game_fixture.h"

namespace {
namespace fs = std::filesystem;
using game::ShelfImage;
using game::ShelfStore;
using testing_support::LogCapture;
using testing_support::SmallDisk;
using testing_support::TempDir;
using Time = std::chrono::system_clock::time_point;

ShelfImage Candy(int w, int h, uint8_t shade) {
  ShelfImage p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      q[0] = shade, q[1] = uint8_t(x * 7), q[2] = uint8_t(y * 5), q[3] = 255;
    }
  return p;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A store on a fake clock that moves a second a picture, so every name is later than the last.
class Shelf : public ::testing::TestWithParam<ShelfStore::Encoding> {
 protected:
  std::unique_ptr<ShelfStore> Open(const std::string& folder) {
    auto s = std::make_unique<ShelfStore>(folder, GetParam());
    s->SetClock([this] { return now; });
    return s;
  }
  void SetUp() override {
    if (GetParam() == ShelfStore::Encoding::Thread)
      CANDY_SKIP_IN_BROWSER("a page without cross-origin isolation has no threads");
    store = Open(folder());
  }
  std::string folder() const { return dir.File("shelf"); }
  std::string Path(const std::string& name) const { return folder() + "/" + name; }
  // Saves and waits for it to land; returns what it came to.
  ShelfStore::Written SaveOne(ShelfStore& s, ShelfImage picture) {
    now += std::chrono::seconds(1);
    s.Save(std::move(picture));
    std::vector<ShelfStore::Written> done;
    for (int i = 0; i < 100000 && done.empty(); ++i) {
      done = s.Poll();
      if (done.empty()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(done.size(), 1u);
    return done.empty() ? ShelfStore::Written{} : done.front();
  }
  ShelfStore::Written SaveOne(ShelfImage picture) { return SaveOne(*store, std::move(picture)); }
  std::vector<std::string> Files(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec))
      if (e.path().filename() != "bin") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  Time now = std::chrono::system_clock::from_time_t(1798200000);  // late 2026
  std::unique_ptr<ShelfStore> store;
};

INSTANTIATE_TEST_SUITE_P(Encodings, Shelf,
                         ::testing::Values(ShelfStore::Encoding::Thread,
                                           ShelfStore::Encoding::Slices),
                         [](const auto& info) {
                           return info.param == ShelfStore::Encoding::Thread ? "Thread" : "Slices";
                         });

TEST_P(Shelf, APictureLandsWholeAndComesBackAsItWent) {
  const ShelfImage candy = Candy(540, 720, 200);
  const auto w = SaveOne(candy);
  ASSERT_TRUE(w.saved) << w.why;
  EXPECT_EQ(w.count, 1u);
  EXPECT_EQ(store->Names(), std::vector<std::string>{w.name});
  EXPECT_EQ(Files(folder()), std::vector<std::string>{w.name}) << "no temporary file is left";
  EXPECT_FALSE(store->busy());

  ShelfImage back;
  std::string why;
  ASSERT_TRUE(store->Load(w.name, back, why)) << why;
  EXPECT_EQ(back.width, 540);
  EXPECT_EQ(back.height, 720);
  EXPECT_TRUE(back.rgba == candy.rgba);

  // A thumbnail keeps the shape and the colours; a small picture is not blown up.
  ASSERT_TRUE(store->Load(w.name, back, why, 160)) << why;
  EXPECT_EQ(back.width, 120);
  EXPECT_EQ(back.height, 160);
  EXPECT_EQ(back.rgba[0], 200);
  EXPECT_EQ(back.rgba[3], 255);
  ASSERT_TRUE(store->Load(w.name, back, why, 4000)) << why;
  EXPECT_EQ(back.width, 540);
}

// A replay, or the page beside a native run, must see the same shelf at the same frame: what
// the folder holds and when a write is told do not hang on the worker's pace.
TEST_P(Shelf, AWriteIsSeenAtOnceAndToldAtAFixedPoll) {
  const ShelfImage big = Candy(540, 720, 90);
  for (int round = 0; round < 3; ++round) {
    now += std::chrono::seconds(1);
    store->Save(big);
    EXPECT_EQ(store->Names().size(), size_t(round + 1)) << "the picture just saved is there";
    for (uint64_t poll = 1; poll < ShelfStore::kTellAfterPolls; ++poll)
      ASSERT_TRUE(store->Poll().empty()) << "told early, at poll " << poll;
    const auto told = store->Poll();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].saved) << told[0].why;
    EXPECT_EQ(told[0].count, size_t(round + 1));
    EXPECT_FALSE(store->busy());
  }
  // Without a Names() between, a write still under way when it falls due is waited for.
  store->Save(big);
  for (uint64_t poll = 1; poll < ShelfStore::kTellAfterPolls; ++poll) store->Poll();
  ASSERT_EQ(store->Poll().size(), 1u);
}

TEST_P(Shelf, SixtyOneSavesKeepTheNewestSixtyNewestFirst) {
  std::vector<std::string> saved;
  for (int i = 0; i < 61; ++i) {
    const auto w = SaveOne(Candy(12, 16, uint8_t(i)));
    ASSERT_TRUE(w.saved) << w.why;
    EXPECT_EQ(w.count, std::min<size_t>(i + 1, 60));
    saved.push_back(w.name);
  }
  std::vector<std::string> newestFirst(saved.rbegin(), saved.rend() - 1);
  EXPECT_EQ(store->Names(), newestFirst);
  EXPECT_FALSE(fs::exists(Path(saved.front()))) << "the oldest is gone";
  EXPECT_FALSE(fs::exists(folder() + "/bin")) << "the limit does not fill the bin";
  EXPECT_TRUE(store->BinNames().empty());
}

TEST_P(Shelf, NamesSortByTimeAndStayUniqueWithinASecond) {
  // Many pictures in one millisecond of the clock, from two stores of one process.
  auto other = Open(folder());
  std::set<std::string> names;
  for (int i = 0; i < 5; ++i) {
    store->Save(Candy(4, 4, 1));
    other->Save(Candy(4, 4, 2));
  }
  for (int i = 0; i < 100000 && names.size() < 10; ++i) {
    for (auto* s : {store.get(), other.get()})
      for (auto& w : s->Poll()) {
        EXPECT_TRUE(w.saved) << w.why;
        names.insert(w.name);
      }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(names.size(), 10u);
  EXPECT_EQ(store->Names().size(), 10u);
}

TEST_P(Shelf, DeletedPicturesWaitInTheBinThirtyDaysThenGo) {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(SaveOne(Candy(8, 8, uint8_t(i))).name);
  const std::string kept = Bytes(Path(names[0]));
  std::vector<std::string> events;
  store->SetListener([&](const ShelfStore::Event& e) {
    events.push_back(e.action + " " + std::to_string(e.count));
  });

  std::string why;
  ASSERT_TRUE(store->Delete(names[0], why)) << why;
  EXPECT_EQ(store->Names(), (std::vector<std::string>{names[2], names[1]}));
  EXPECT_EQ(store->BinNames(), std::vector<std::string>{names[0]});
  EXPECT_FALSE(store->Delete(names[0], why)) << "it is in the bin already";
  EXPECT_NE(why.find(names[0]), std::string::npos) << why;

  ASSERT_TRUE(store->Restore(names[0], why)) << why;
  EXPECT_EQ(store->Names(), (std::vector<std::string>{names[2], names[1], names[0]}));
  EXPECT_EQ(Bytes(Path(names[0])), kept) << "restored as it was";
  EXPECT_TRUE(store->BinNames().empty());
  EXPECT_FALSE(store->Restore(names[0], why)) << "nothing left to restore";

  now += std::chrono::hours(24);
  ASSERT_TRUE(store->DeleteAll(why)) << why;
  EXPECT_TRUE(store->Names().empty());
  EXPECT_EQ(store->BinNames().size(), 3u);
  EXPECT_EQ(events, (std::vector<std::string>{"deleted 2", "restored 3", "deleted 0", "deleted 0",
                                              "deleted 0"}));

  // A second copy of the game sees the same bin, and the bin keeps its days.
  auto other = Open(folder());
  now += std::chrono::hours(24 * 30) - std::chrono::seconds(1);
  EXPECT_EQ(other->BinNames().size(), 3u) << "not yet thirty days";
  now += std::chrono::seconds(2);
  EXPECT_TRUE(other->BinNames().empty());
  EXPECT_TRUE(Files(folder() + "/bin").empty()) << "gone from the disk too";
}

TEST_P(Shelf, RestoreWaitsForRoomAndRefusesNamesNotItsOwn) {
  std::string why;
  const std::string first = SaveOne(Candy(4, 4, 0)).name;
  ASSERT_TRUE(store->Delete(first, why)) << why;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(SaveOne(Candy(4, 4, uint8_t(i))).saved);
  EXPECT_FALSE(store->Restore(first, why));
  EXPECT_NE(why.find("full"), std::string::npos) << why;
  EXPECT_EQ(store->BinNames(), std::vector<std::string>{first}) << "it stays in the bin";

  Put(dir.File("prefs.json"), "{}");
  for (const std::string& bad : {std::string("../prefs.json"), std::string("prefs.json"),
                                 std::string(""), std::string("bin")}) {
    EXPECT_FALSE(store->Delete(bad, why)) << bad;
    EXPECT_FALSE(store->Restore(bad, why)) << bad;
    ShelfImage out;
    EXPECT_FALSE(store->Load(bad, out, why)) << bad;
  }
  EXPECT_EQ(Bytes(dir.File("prefs.json")), "{}");
}

// The bad files, each planted under a picture's name among good pictures (oldest of all, so the
// limit meets it first): the shelf shows what it can read, says which file it skipped, and the
// file is still there, unchanged, after the limit has pushed pictures out past it.
TEST_P(Shelf, BadFilesAreShownIfReadableSkippedIfNotAndNeverRemoved) {
  CANDY_SKIP_IN_BROWSER("its file system makes no FIFO");
  const std::string good = [&] {
    engine::PngWriter w(6, 6, Candy(6, 6, 9).rgba, "Cotton candy shelf");
    w.Step(6);
    return w.Take();
  }();
  const std::string foreign = [&] {
    engine::PngWriter w(6, 6, Candy(6, 6, 9).rgba, "another program");
    w.Step(6);
    return w.Take();
  }();
  std::string flipped = good;
  flipped[flipped.size() - 20] ^= 0x01;
  std::string huge = good;
  huge[18] = 0x7F;  // 32 thousand pixels wide
  const std::string outside = dir.File("outside.png");
  Put(outside, good);

  enum Kind { File, Folder, Link, Fifo, Sparse };
  struct Case {
    const char* what;
    Kind kind;
    std::string bytes;
    bool listed;  // the header reads, so the shelf shows a frame for it
    bool loads;
  } cases[] = {
      {"cut short", File, good.substr(0, good.size() / 2), true, false},
      {"a changed byte", File, flipped, true, false},
      {"not a PNG", File, "GIF89a, or anything else", false, false},
      {"empty", File, "", false, false},
      {"huge image", File, huge, false, false},
      {"huge file", Sparse, good, false, false},
      {"another program's PNG", File, foreign, true, true},
      {"a folder", Folder, "", false, false},
      {"a link to a picture", Link, "", false, false},
      {"a FIFO", Fifo, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir caseDir;
    const std::string shelf = caseDir.File("shelf");
    fs::create_directories(shelf);
    auto s = Open(shelf);
    const std::string bad = "candy-20000101-000000-000-0000000001-000001.png";
    const std::string path = shelf + "/" + bad;
    switch (c.kind) {
      case File:
        Put(path, c.bytes);
        break;
      case Sparse:
        Put(path, c.bytes);
        fs::resize_file(path, ShelfStore::kMaxFileBytes + 1);
        break;
      case Folder:
        fs::create_directory(path);
        break;
      case Link:
        fs::create_symlink(outside, path);
        break;
      case Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
    }
    const std::string before = c.kind == File ? Bytes(path) : "";
    LogCapture log;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(SaveOne(*s, Candy(6, 6, uint8_t(i))).saved);

    const auto names = s->Names();
    EXPECT_EQ(names.size(), c.listed ? 4u : 3u);
    EXPECT_EQ(std::find(names.begin(), names.end(), bad) != names.end(), c.listed);
    ShelfImage out;
    std::string why;
    EXPECT_EQ(s->Load(bad, out, why), c.loads) << why;
    if (!c.loads) {
      EXPECT_NE(why.find(bad), std::string::npos) << why;
    }
    if (!c.loads || !c.listed) {
      EXPECT_GE(log.Count(bad), 1) << "a log line names the file";
    }
    for (const auto& n : names) {
      if (n == bad) continue;
      EXPECT_TRUE(s->Load(n, out, why)) << n << ": " << why;
    }

    // The limit pushes the shelf's own pictures out, never this one.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(SaveOne(*s, Candy(6, 6, uint8_t(i))).saved);
    EXPECT_EQ(fs::symlink_status(path).type(), c.kind == Folder ? fs::file_type::directory
                                               : c.kind == Link ? fs::file_type::symlink
                                               : c.kind == Fifo ? fs::file_type::fifo
                                                                : fs::file_type::regular);
    if (c.kind == File) {
      EXPECT_EQ(Bytes(path), before) << "left exactly as it was";
    }
    EXPECT_EQ(s->Names().size(), 60u);
    EXPECT_EQ(Bytes(outside), good) << "a link is never written through";

    // Nor does the bin take what the shelf does not show, nor clear what the shelf did not
    // write: a parent's delete keeps it in the bin past its days, to be restored as it was.
    EXPECT_EQ(s->Delete(bad, why), c.listed) << why;
    now += std::chrono::hours(24 * 31);
    EXPECT_EQ(s->BinNames().size(), c.listed ? 1u : 0u);
    if (c.listed) {
      EXPECT_TRUE(s->Restore(bad, why)) << why;
      EXPECT_EQ(Bytes(path), before) << "back out of the bin as it was";
    }
  }
}

TEST_P(Shelf, AFolderThatCannotTakeAPictureLosesNothing) {
  // Each kind of folder, with one picture on it from before; a save is skipped with a reason and
  // a log line, the picture there stays listed, and the game goes on.
  enum Kind { FullDisk, ReadOnly, FileInTheWay, Unreadable };
  for (Kind kind : {FullDisk, ReadOnly, FileInTheWay, Unreadable}) {
    SCOPED_TRACE(int(kind));
    std::unique_ptr<SmallDisk> disk;
    TempDir plain;
    std::string shelf = plain.File("shelf");
    if (kind == FullDisk || kind == ReadOnly) {
      disk = std::make_unique<SmallDisk>(64 * 1024);
      if (!disk->mounted()) GTEST_SKIP() << disk->why();
      shelf = disk->File("shelf");
    }
    if (kind == Unreadable && ::geteuid() == 0) continue;  // the superuser reads everything
    std::string before;
    if (kind != FileInTheWay) {
      auto first = Open(shelf);
      const auto w = SaveOne(*first, Candy(8, 8, 1));
      ASSERT_TRUE(w.saved) << w.why;
      before = w.name;
    } else {
      Put(shelf, "a file where the folder should be");
    }
    if (kind == ReadOnly) {
      ASSERT_TRUE(disk->SetReadOnly(true));
    }
    if (kind == Unreadable) ::chmod(shelf.c_str(), 0);
    auto s = Open(shelf);
    LogCapture log;
    // A full disk: a picture far larger than the disk, of noise that does not compress.
    ShelfImage big = Candy(300, 300, 3);
    std::mt19937 noise(5);
    for (uint8_t& b : big.rgba) b = uint8_t(noise());
    const auto w = SaveOne(*s, kind == FullDisk ? big : Candy(8, 8, 2));
    EXPECT_FALSE(w.saved);
    EXPECT_FALSE(w.why.empty());
    EXPECT_GE(log.Count("skipped a picture"), 1);
    if (kind == FullDisk || kind == ReadOnly) {
      EXPECT_EQ(s->Names(), std::vector<std::string>{before});
      EXPECT_EQ(Files(shelf), std::vector<std::string>{before}) << "no temporary file is left";
    }
    if (kind == FileInTheWay) {
      EXPECT_TRUE(s->Names().empty());
      EXPECT_EQ(Bytes(shelf), "a file where the folder should be");
    }
    if (kind == Unreadable) {
      EXPECT_TRUE(s->Names().empty());
      EXPECT_GE(log.Count(shelf), 1);
      ::chmod(shelf.c_str(), 0755);
    }
    if (kind == ReadOnly) disk->SetReadOnly(false);
  }
}

// Two copies of the game saving at the same moment into one folder keep every picture of both,
// and the limit holds over them all.
TEST_P(Shelf, TwoProcessesSavingAtOnceKeepBoth) {
  CANDY_SKIP_IN_BROWSER("a page starts no second process");
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  constexpr int kEach = 35;
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char b;
      if (::read(go[0], &b, 1) != 0) _exit(100);  // waits for the parent to close its end
      int saved = 0;
      {
        ShelfStore s(folder(), GetParam());
        for (int i = 0; i < kEach; ++i) s.Save(Candy(16, 16, uint8_t(c * 100 + i)));
        while (s.busy()) {
          for (auto& w : s.Poll()) saved += w.saved ? 1 : 0;
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        for (auto& w : s.Poll()) saved += w.saved ? 1 : 0;
      }
      _exit(saved);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // both start now
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kEach) << "every picture of each copy landed";
  }
  // Every one of the 70 had its own name (none replaced another), and once this copy adds one
  // more, the newest 60 of all are what is left.
  now = std::chrono::system_clock::now() + std::chrono::hours(1);
  const auto w = SaveOne(Candy(16, 16, 250));
  ASSERT_TRUE(w.saved) << w.why;
  EXPECT_EQ(w.count, 60u);
  const auto names = store->Names();
  ASSERT_EQ(names.size(), 60u);
  EXPECT_EQ(names.front(), w.name);
  EXPECT_EQ(Files(folder()).size(), 60u);
  std::set<int> pids;
  for (const auto& n : names) pids.insert(std::stoi(n.substr(26, 10)));
  EXPECT_EQ(pids.size(), 3u) << "both children's pictures are among the newest";
}

TEST(ShelfOf, LivesBesideThePreferencesAndTracesWhatItDoes) {
  TempDir dir;
  {
    engine::Engine engine;
    engine.AddSystem<engine::Preferences>(dir.File("prefs.json"));
    ShelfStore& shelf = game::ShelfOf(engine);
    EXPECT_EQ(shelf.folder(), dir.File("shelf"));
    EXPECT_EQ(&game::ShelfOf(engine), &shelf) << "one store an engine";

    std::vector<std::string> lines;
    auto old = engine::Trace::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    shelf.Save(Candy(4, 4, 1));
    while (shelf.busy()) shelf.Poll();
    shelf.Poll();
    std::string why;
    ASSERT_EQ(shelf.Names().size(), 1u);
    ASSERT_TRUE(shelf.Delete(shelf.Names().front(), why)) << why;
    engine::Trace::SetSink(old);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("event":"shelf","action":"saved","count":1)"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"("event":"shelf","action":"deleted","count":0)"), std::string::npos)
        << lines[1];
  }
  {
    engine::Engine engine;
    engine.AddSystem<engine::Preferences>();
    ShelfStore& shelf = game::ShelfOf(engine);
    EXPECT_TRUE(shelf.folder().empty()) << "preferences in memory keep no pictures";
    shelf.Save(Candy(4, 4, 1));
    const auto done = shelf.Poll();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].saved);
    EXPECT_TRUE(shelf.Names().empty());
  }
}

}  // namespace
