/*
 * Checks the preferences store against real files: what survives a save, which paths it refuses to
 * touch, and how saves by several copies combine. The usual path is to lay down a file by hand,
 * open a Preferences on it, change values in memory, save, and then open a second Preferences on
 * the same path, because only a fresh object shows what reached the disk. Log captures are made
 * before the calls whose messages they count, so a message from the constructor is seen too. The
 * tests of batched saving pass the time in as a number and so need no sleeping.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/platform/preferences.h"
#include "tests/support/harness.h"

namespace {
using testing_support::Slurp;
namespace fs = std::filesystem;
using engine::Preferences;
using testing_support::LogCapture;
using testing_support::TempDir;

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next line opens it. Existing content is replaced, not added to.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

TEST(Preferences, RoundTripKeepsUnknownKeys) {
  TempDir dir;
  std::string path = dir.File("prefs.json");
  Write(path, R"({"alreadyRated": 1, "LastTime": "2026-12-01", "SoundOn": 0})");
  {
    Preferences p(path);
    EXPECT_TRUE(p.HasKey("SoundOn"));
    EXPECT_EQ(p.GetInt("SoundOn", 1), 0);
    EXPECT_EQ(p.GetInt("LastTime", 9), 9) << "a value that is not an integer reads as the default";
    EXPECT_FALSE(p.HasKey("MusicOn"));
    EXPECT_EQ(p.GetInt("MusicOn", 1), 1);
    p.SetInt("appStartedNumber", 3);
    ASSERT_TRUE(p.Save());
  }
  // The first object is gone by now, so these values can only come from the file.
  Preferences again(path);
  EXPECT_EQ(again.GetInt("appStartedNumber"), 3);
  EXPECT_EQ(again.GetInt("alreadyRated"), 1);
  // Looked up in the raw text because GetInt gives the default both for a missing key and for a
  // text value, and so could not show that the text was kept.
  EXPECT_NE(Slurp(path).find("2026-12-01"), std::string::npos);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// Text values sit beside the numbers in the same file; each kind reads the other as absent.
TEST(Preferences, TextValuesRoundTripBesideNumbersAndUnknownKeys) {
  TempDir dir;
  std::string path = dir.File("prefs.json");
  Write(path, R"({"LastTime": "2026-12-01", "SoundOn": 0, "language": 7})");
  {
    LogCapture log;
    Preferences p(path);
    EXPECT_FALSE(p.HasString("language")) << "a number is not a text";
    EXPECT_EQ(p.GetString("language", "en"), "en");
    // HasString and GetString have both run into the number by now, yet the message came once.
    EXPECT_EQ(log.Count("'language' holds 7, not a text"), 1);
    EXPECT_FALSE(p.HasString("SoundOn"));
    EXPECT_EQ(p.GetString("LastTime"), "2026-12-01");
    EXPECT_FALSE(p.HasKey("LastTime"));
    p.SetString("language", "es");
    EXPECT_EQ(p.GetString("language"), "es");
    // SetString replaced the stored 7 whole. Had the number stayed beside the text, this would
    // read 7 and not the default.
    EXPECT_EQ(p.GetInt("language", -1), -1);
    ASSERT_TRUE(p.Save());
  }
  Preferences again(path);
  EXPECT_EQ(again.GetString("language"), "es");
  EXPECT_EQ(again.GetInt("SoundOn", 1), 0);
  EXPECT_EQ(again.GetString("LastTime"), "2026-12-01");
  again.SetString("language", "");
  EXPECT_TRUE(again.HasString("language")) << "an empty text is still a text";
}

TEST(Preferences, AWriteThatDiesHalfWayLosesNothing) {
  TempDir dir;
  std::string path = dir.File("prefs.json");
  {
    Preferences p(path);
    p.SetInt("TUTORIAL", 2);
    ASSERT_TRUE(p.Save());
  }
  // A crash mid-write leaves only a half-written temporary file beside the real one.
  Write(path + ".tmp", "{\"TUTORIAL\": ");
  Preferences after(path);
  EXPECT_EQ(after.GetInt("TUTORIAL"), 2);
  after.SetInt("TUTORIAL", 1);
  ASSERT_TRUE(after.Save());
  // The first save stored 2, so reading 1 proves that the second save replaced the file although a
  // leftover temporary had been lying beside it.
  EXPECT_EQ(Preferences(path).GetInt("TUTORIAL"), 1);
}

TEST(Preferences, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
  // Three ways to be corrupt: an object cut short, valid JSON whose root is an array and so has no
  // keys, and bytes that are not JSON.
  for (std::string bad : {"{\"SoundOn\": 1,", "[1, 2, 3]", "\x01\x02garbage"}) {
    TempDir dir;
    std::string path = dir.File("prefs.json");
    Write(path, bad);
    LogCapture log;
    Preferences p(path);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(p.HasKey("SoundOn"));
    ASSERT_FALSE(p.keptAside().empty());
    EXPECT_NE(p.keptAside().find("corrupt"), std::string::npos);
    EXPECT_EQ(Slurp(p.keptAside()), bad) << "the bad file is kept as it was";
    p.SetInt("SoundOn", 1);
    ASSERT_TRUE(p.Save());
    // Checked again after the save, which writes a new file at the old path and must not disturb
    // the copy set aside.
    EXPECT_EQ(Slurp(p.keptAside()), bad);
    EXPECT_EQ(Preferences(path).GetInt("SoundOn"), 1);
  }
}

struct Kind {
  const char* name;
  // Makes the thing at `path` (in `dir`); returns what a save must leave there.
  std::function<void(const std::string& path)> make;
  bool onDisk;  // whether this run's changes are saved
  // What appStartedNumber reads right after opening. A negative value skips the check, for the row
  // where the answer depends on which user runs the test.
  int startValue;
};

// Follows links, so for a link these are the permissions of its target. A link whose target is
// missing gives perms::unknown, which the test below takes as nothing to compare.
fs::perms PermsOf(const std::string& path) {
  return fs::status(path).permissions();
}

TEST(Preferences, PathsThatAreNotAPlainFileAreLeftAlone) {
  CANDY_SKIP_IN_BROWSER("its file system makes no FIFO");
  const std::string seed = R"({"appStartedNumber": 5})";
  // Someone else's file, which a link at the preferences path must never lead to.
  TempDir elsewhere;
  const std::string victim = elsewhere.File("profile");
  Write(victim, seed);
  const Kind kinds[] = {
      {"absent", [](const std::string&) {}, true, 0},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, false, 0},
      {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false, 0},
      {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, false, 0},
      // Not read, not moved aside, not replaced, not written through.
      {"link to a file", [&](const std::string& p) { fs::create_symlink(victim, p); }, false, 0},
      {"link to no file",
       [&](const std::string& p) { fs::create_symlink(elsewhere.File("none"), p); }, false, 0},
      {"read-only",
       [&](const std::string& p) {
         // The file has to be filled before its permissions are taken away; afterwards an ordinary
         // user could no longer open it for writing.
         Write(p, seed);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
       },
       false, 5},
      // Unreadable for a player; root may read it, but it still has no write permission.
      {"no permissions",
       [&](const std::string& p) {
         Write(p, seed);
         fs::permissions(p, fs::perms::none);
       },
       false, -1},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string path = dir.File("prefs.json");
    k.make(path);
    // symlink_status looks at the link itself. With status, a link replaced by a plain file could
    // pass for the file it used to point to.
    const auto before = fs::symlink_status(path).type();
    const auto perms = fs::exists(fs::symlink_status(path)) ? PermsOf(path) : fs::perms::unknown;
    const std::string text = fs::is_regular_file(path) ? Slurp(path) : "";
    LogCapture log;
    // This must also return for the FIFO, where an ordinary blocking open for reading would wait
    // for a writer that never comes.
    Preferences p(path);
    EXPECT_EQ(p.onDisk(), k.onDisk);
    if (k.startValue >= 0) {
      EXPECT_EQ(p.GetInt("appStartedNumber"), k.startValue);
    }
    p.SetInt("appStartedNumber", 9);
    EXPECT_EQ(p.GetInt("appStartedNumber"), 9) << "the run goes on with its changes in memory";
    EXPECT_EQ(p.Save(), k.onDisk);
    if (k.onDisk) {
      EXPECT_EQ(Preferences(path).GetInt("appStartedNumber"), 9);
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    // Opening, changing and saving together give one message: the failed Save adds no second one.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count("leaves it as it is"), 1) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    if (perms != fs::perms::unknown) {
      EXPECT_EQ(PermsOf(path), perms);
    }
    if (fs::is_regular_file(path)) {
      fs::permissions(path, fs::perms::owner_read);
      EXPECT_EQ(Slurp(path), text);
    }
    // The one entry is the thing that make() put there. The iterator lists a link as an entry even
    // if its target is missing, so the count holds for the link rows too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "nothing moved aside, nothing written beside it";
  }
  EXPECT_EQ(Slurp(victim), seed);
  // Only the victim is here. A save that went through the dangling link would have created "none"
  // as a second entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
}

// Copies of the game running at once on one file (a second window, a parent's and a child's
// launch): a save adds to what the file holds by then instead of writing over it.
TEST(Preferences, TwoCopiesKeepEachOthersChanges) {
  TempDir dir;
  const std::string path = dir.File("prefs.json");
  Write(path, R"({"appStartedNumber": 5, "SoundOn": 1, "MusicOn": 1})");
  // Both load the count 5 before either saves, so b's picture of the file is out of date by the
  // time it saves.
  Preferences a(path), b(path);
  a.AddInt("appStartedNumber", 1);
  a.SetInt("SoundOn", 0);
  ASSERT_TRUE(a.Save());
  // AddInt has to be remembered as a step, not as a result. The file holds 6 after a's save, and
  // b's +1 makes it 7; writing b's own 5 + 1 would lose a's start.
  b.AddInt("appStartedNumber", 1);
  b.SetInt("MusicOn", 0);
  // The key was never in the file; deleting it must not make the save fail.
  b.DeleteKey("TUTORIAL");
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.GetInt("appStartedNumber"), 7) << "the saving copy sees the other's count too";
  Preferences disk(path);
  EXPECT_EQ(disk.GetInt("appStartedNumber"), 7);
  EXPECT_EQ(disk.GetInt("SoundOn", 1), 0) << "a value only the other copy changed is kept";
  EXPECT_EQ(disk.GetInt("MusicOn", 1), 0);
  // Set or deleted in this run, a value is this run's, whatever the other copy wrote.
  a.SetInt("appStartedNumber", 0);
  // After a SetInt the sum is a fixed value: 0 + 2 gives 2. Applied as a step to the 7 on disk it
  // would give 9.
  a.AddInt("appStartedNumber", 2);
  ASSERT_TRUE(a.Save());
  EXPECT_EQ(Preferences(path).GetInt("appStartedNumber"), 2);
}

// Two processes, as two copies of the game are, each counting starts and saving in a loop.
TEST(Preferences, CopiesSavingCountsAtOnceLoseNoneOfThem) {
  CANDY_SKIP_IN_BROWSER("a page starts no second process");
  TempDir dir;
  const std::string path = dir.File("prefs.json");
  constexpr int kSaves = 60;
  // Runs once in each process, and each run opens its own Preferences after the fork. The number
  // of failed saves doubles as the child's exit code, and with at most 60 it fits the eight bits
  // that waitpid hands back.
  auto counter = [&] {
    Preferences p(path);
    int failed = 0;
    for (int i = 0; i < kSaves; ++i) {
      p.AddInt("appStartedNumber", 1);
      if (!p.Save()) ++failed;
    }
    return failed;
  };
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  // _exit ends the child without destructors or exit handlers, so it neither tears down its copy
  // of dir nor goes on with the parent's tests.
  if (other == 0) ::_exit(counter());
  // An EXPECT and not an ASSERT, so that the child is waited for even when saves failed here.
  EXPECT_EQ(counter(), 0);
  int status = -1;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saves failed in the other copy";
  // Reading the total is sound only after waitpid, when both loops have ended. Any save that wrote
  // over the other's step would leave less than 120.
  EXPECT_EQ(Preferences(path).GetInt("appStartedNumber"), 2 * kSaves);
}

// Another program that takes the folder's lock and keeps it costs a save, never the game's
// frames: the batched save gives up at once and tries again later.
TEST(Preferences, ALockKeptByAnotherProgramStallsNothing) {
  CANDY_SKIP_IN_BROWSER("its file system has no locks (the page is the only program on it)");
  TempDir dir;
  const std::string path = dir.File("prefs.json");
  Preferences p(path);
  p.SetInt("SoundOn", 0);
  LogCapture log;
  {
    // flock belongs to the open file description, not to the process, so a lock taken through this
    // descriptor stands in the way of the store's own even within one process.
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    // The first call starts the delay, and the later ones come a whole delay apart, so saves fall
    // due while the lock is held. The bound below covers all four calls together.
    for (int i = 0; i < 4; ++i) p.SaveIfDue(100.0 + i * Preferences::kSaveDelay);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(p.dirty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(log.Count("locked"), 1) << "said once, not at every try";
    ::close(fd);
  }
  // Closing the descriptor released the lock. The change had stayed dirty through the failed
  // tries, so it is written now without being set again.
  p.SaveIfDue(110.0);
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(Preferences(path).GetInt("SoundOn", 1), 0);
}

TEST(Preferences, SavesWithStaleTemporariesAroundAndClearsOnlyTheDeadOnes) {
  CANDY_SKIP_IN_BROWSER("a page has no other processes whose saves could be alive or dead");
  TempDir dir;
  const std::string path = dir.File("prefs.json");
  Write(path, R"({"TUTORIAL": 1})");
  // The old fixed name, a save of a process that is gone, and one of a copy still running.
  const std::string old = path + ".tmp", dead = path + ".tmp-999999999-1",
                    live = path + ".tmp-" + std::to_string(getppid()) + "-1";
  // Temporary names carry the id of the process that writes them. The number in `dead` is far
  // above the ids Linux hands out, and the parent's id is sure to be a running process other than
  // this one.
  for (const std::string& t : {old, dead, live}) Write(t, "{\"TUTORIAL\": ");
  Preferences p(path);
  EXPECT_EQ(p.GetInt("TUTORIAL"), 1);
  // No save has happened yet, so it is opening the store that clears the leftovers.
  EXPECT_FALSE(fs::exists(old));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live)) << "another copy's save under way is not ours to clear";
  p.SetInt("TUTORIAL", 2);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(Preferences(path).GetInt("TUTORIAL"), 2);
  // The preferences file and the live temporary. The save above left nothing of its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(Preferences, TwoCopiesSavingAtOnceNeverLeaveABadFile) {
  CANDY_SKIP_IN_BROWSER("a page without cross-origin isolation has no threads");
  TempDir dir;
  const std::string path = dir.File("prefs.json");
  Preferences a(path), b(path);
  std::atomic<bool> done{false};
  std::atomic<int> bad{0}, failed{0};
  // Each thread works on its own Preferences, as two copies of the game would. What they share is
  // the file, not an object.
  auto saver = [&](Preferences& p, const char* key) {
    for (int i = 0; i < 300; ++i) {
      p.SetInt(key, i);
      if (!p.Save()) ++failed;
    }
  };
  std::thread reader([&] {
    while (!done) {
      std::string text = Slurp(path);
      // With exceptions turned off, parse returns a discarded value for broken JSON. Empty text is
      // passed over because there is no file until the first save.
      if (!text.empty() && nlohmann::json::parse(text, nullptr, false).is_discarded()) ++bad;
    }
  });
  std::thread ta(saver, std::ref(a), "SoundOn"), tb(saver, std::ref(b), "MusicOn");
  ta.join();
  tb.join();
  // Set only after both savers have finished, so the reader keeps looking for as long as anything
  // is written.
  done = true;
  reader.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Preferences, TooDeepOrTooBigIsCorrupt) {
  // The outer object counts as one level, so depth 3 gives {"a": [[]]}, an object around two
  // arrays.
  auto nested = [](int depth) {
    return "{\"a\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    bool kept;  // read as the store (else moved aside)
  };
  // The row with brackets in a string also holds an escaped quote: a depth count must skip strings
  // and must not take that quote for their end. The last row is shallow, and its string alone has
  // kMaxFileBytes characters, so the braces and quotes around it push it past the size limit and
  // nothing but size can reject it.
  const Case cases[] = {
      {"at the bound", nested(Preferences::kMaxDepth), true},
      {"one past", nested(Preferences::kMaxDepth + 1), false},
      {"80,000 levels", nested(80000), false},
      {"brackets inside a string",
       R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"", "SoundOn": 0})",
       true},
      {"too big", "{\"a\": \"" + std::string(Preferences::kMaxFileBytes, 'x') + "\"}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.json");
    Write(path, c.text);
    LogCapture log;
    Preferences p(path);
    EXPECT_EQ(p.keptAside().empty(), c.kept);
    EXPECT_EQ(log.lines().size(), c.kept ? 0u : 1u);
    p.SetInt("TUTORIAL", 1);
    ASSERT_TRUE(p.Save());
    EXPECT_LT(fs::file_size(path), 65536u) << "saved back at a bounded size";
    if (!c.kept) {
      EXPECT_EQ(Slurp(p.keptAside()), c.text);
    }
  }
}

TEST(Preferences, OnlyValuesThatFitAnIntAreRead) {
  struct Case {
    const char* stored;
    bool present;
    int value;
  };
  // Both ends of the int range and the first value beyond each. The 20-digit number is the largest
  // unsigned 64-bit value, which a careless narrowing would turn into -1.
  const Case cases[] = {
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"18446744073709551615", false, 0},
      {"\"7\"", false, 0},
      {"7.5", false, 0},
      {"true", false, 0},
      {"null", false, 0},
      {"[1]", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TempDir dir;
    // The value goes in without added quotes, so each row is parsed as its own JSON type, for
    // example {"n": 7.5}.
    Write(dir.File("prefs.json"), std::string("{\"n\": ") + c.stored + "}");
    LogCapture log;
    Preferences p(dir.File("prefs.json"));
    EXPECT_EQ(p.HasKey("n"), c.present);
    // The default -7 is no row's value, so getting it back rules out a rounded, wrapped or zero
    // result.
    EXPECT_EQ(p.GetInt("n", -7), c.present ? c.value : -7);
    EXPECT_EQ(log.lines().size(), c.present ? 0u : 1u) << "logged once, however often it is read";
  }
}

TEST(Preferences, AChangeReachesTheDiskWithinTheDelay) {
  TempDir dir;
  const std::string path = dir.File("prefs.json");
  Preferences p(path);
  p.SetInt("SoundOn", 0);
  // The first call that finds a change starts the wait at 100 and writes nothing.
  p.SaveIfDue(100.0);
  p.SetInt("MusicOn", 0);
  p.SaveIfDue(100.0 + Preferences::kSaveDelay / 2);
  EXPECT_FALSE(fs::exists(path)) << "a burst of changes waits to be one write";
  // The delay runs from the first change noticed. The later MusicOn change does not push it back,
  // and both go out in this one write.
  p.SaveIfDue(100.0 + Preferences::kSaveDelay);
  EXPECT_FALSE(p.dirty());
  Preferences disk(path);
  EXPECT_EQ(disk.GetInt("SoundOn", 1), 0);
  EXPECT_EQ(disk.GetInt("MusicOn", 1), 0);
}

// The XDG rules: a relative (or empty) XDG_DATA_HOME is ignored, as if it were not set.
TEST(Preferences, ARelativeDataHomeIsIgnored) {
  CANDY_SKIP_IN_BROWSER(
      "the page keeps its preferences in SDL's own folder, stored in IndexedDB, whatever HOME "
      "says");
  TempDir home, work;
  const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  const char* oldXdg = getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer that getenv returned. Later oldXdg serves
  // only to tell whether the variable was set at all.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const fs::path oldWork = fs::current_path();
  // Starting from an empty folder means that a relative path taken at its word would leave
  // something behind to find.
  fs::current_path(work.path());
  setenv("HOME", home.path().c_str(), 1);
  std::vector<std::string> paths;
  for (const char* xdg : {"data", "./data", ""}) {
    setenv("XDG_DATA_HOME", xdg, 1);
    // Results are only collected here and are checked once the environment and the working folder
    // are back as they were.
    paths.push_back(Preferences::DefaultPath());
  }
  fs::current_path(oldWork);
  setenv("HOME", oldHome.c_str(), 1);
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  for (const std::string& path : paths) {
    EXPECT_EQ(path, home.File(".local/share/CandyWorks/CottonCandy/prefs.json"));
  }
  // No Preferences was opened in this test, so it is DefaultPath itself that creates the folder.
  EXPECT_TRUE(fs::is_directory(home.File(".local/share/CandyWorks/CottonCandy")));
  EXPECT_TRUE(fs::is_empty(work.path())) << "nothing made in the folder the game started from";
}

TEST(Preferences, WithoutAHomeFolderNothingIsWritten) {
  CANDY_SKIP_IN_BROWSER(
      "the page keeps its preferences in SDL's own folder, stored in IndexedDB, whatever HOME "
      "says");
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  std::string xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  std::string why;
  std::string path = Preferences::DefaultPath(&why);
  // Put back before the first check. An empty saved value stands for a variable that was not set,
  // and is left unset.
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
  if (!xdg.empty()) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(path, "") << "never the working folder";
  EXPECT_FALSE(why.empty());
  // The path goes on as DefaultPath gave it: the store must accept it and run in memory only.
  Preferences p(path);
  EXPECT_FALSE(p.onDisk());
}

}  // namespace
