// Launches that go wrong on the machine's side: no display, a full disk, an odd first scene.
// Each must stop or end with a message that names the cause, never run on silently.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "tests/support/game_fixture.h"

namespace {
namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TempDir;

// Sets (or, with nullopt, removes) environment variables for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
    for (auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct Launched {
  bool ok;
  std::string error;
  int exitCode = 0;
};

// Starts the real game with these options and, when it starts, runs it to its end. The
// preferences are in `dir` unless the arguments name them or `defaultPrefs` asks for the
// user's own place.
Launched Launch(std::vector<std::string> args, const TempDir& dir, bool defaultPrefs = false) {
  if (!defaultPrefs && std::find(args.begin(), args.end(), "--prefs") == args.end())
    args.insert(args.end(), {"--prefs", dir.File("prefs.json")});
  app::Options o;
  Launched r{};
  if (!app::ParseOptions(args, o, r.error)) return r;
  app::App game(o);
  r.ok = game.Init(r.error);
  if (r.ok) r.exitCode = game.Run();
  return r;
}

TEST(Launch, ADisplayThatIsNotThereIsAnErrorThatSaysHowToRunHeadless) {
  CANDY_SKIP_IN_BROWSER("the page always has its canvas: no display can be missing");
  struct Case {
    const char* name;
    std::optional<std::string> display, driver;
    bool headless;
    bool starts;
  };
  const Case cases[] = {
      {"no server on DISPLAY", ":987", std::nullopt, false, false},
      {"no DISPLAY at all", std::nullopt, std::nullopt, false, false},
      {"--headless wins over an inherited driver", ":987", "x11", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv env{
        {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", c.driver}};
    TempDir dir;
    std::vector<std::string> args = {"--frames", "2"};
    if (c.headless) args.push_back("--headless");
    LogCapture log;
    Launched r = Launch(args, dir);
    EXPECT_EQ(r.ok, c.starts) << r.error;
    if (!c.starts) {
      EXPECT_NE(r.error.find("--headless"), std::string::npos) << r.error;
      if (c.display) {
        EXPECT_NE(r.error.find(*c.display), std::string::npos) << r.error;
      }
    }
  }
}

TEST(Launch, APictureThatCannotBeWrittenIsReportedAndFailsTheRun) {
  CANDY_SKIP_IN_BROWSER("its file system has neither a full disk nor a /dev/full");
  auto picture = engine::MakeTexture(8, 8);
  using testing_support::SmallDisk;
  struct Case {
    const char* name;
    // Spoils the place of the first picture; a disk made here lives through the run.
    std::function<void(const TempDir&, std::unique_ptr<SmallDisk>&)> make;
    bool starts;
    int exitCode;
    const char* cause = "";  // in the log, once a picture not written
    int lost = 0;            // pictures not written
  };
  const Case cases[] = {
      {"a good folder", [](const TempDir&, auto&) {}, true, 0},
      {"a full disk",
       [](const TempDir& d, std::unique_ptr<SmallDisk>& disk) {
         disk = std::make_unique<SmallDisk>(64 << 10);
         fs::create_symlink(disk->path(), d.File("shots"));
       },
       true, 3, "No space left", 2},
      {"a link where the first picture goes",
       [](const TempDir& d, auto&) {
         fs::create_directory(d.File("shots"));
         std::ofstream(d.File("kept.png")) << "kept";
         fs::create_symlink(d.File("kept.png"), d.File("shots/0001-HomeScene.png"));
       },
       true, 3, "symbolic link", 1},
      {"a file where the folder goes",
       [](const TempDir& d, auto&) { std::ofstream(d.File("shots")) << "x"; }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::unique_ptr<SmallDisk> disk;
    c.make(dir, disk);
    if (disk && !disk->mounted()) {
      std::printf("skipped '%s': %s\n", c.name, disk->why().c_str());
      continue;
    }
    LogCapture log;
    Launched r = Launch({"--headless", "--scene", "HomeScene", "--frames", "90", "--screenshots",
                         dir.File("shots")},
                        dir);
    EXPECT_EQ(r.ok, c.starts) << r.error;
    if (!c.starts) {
      EXPECT_NE(r.error.find("--screenshots"), std::string::npos) << r.error;
      continue;
    }
    EXPECT_EQ(r.exitCode, c.exitCode);
    // The run goes on, and its other pictures are made where they can be.
    EXPECT_EQ(fs::is_regular_file(dir.File("shots/0002-end.png")), c.lost < 2);
    if (c.exitCode != 0) {
      EXPECT_EQ(log.Count("0001-HomeScene.png"), 1) << "the failed file is named";
      EXPECT_EQ(log.Count(c.cause), c.lost);
      // Nothing cut short is left looking like a result, and nothing is written through.
      for (const auto& e : fs::directory_iterator(dir.File("shots")))
        EXPECT_TRUE(fs::is_symlink(e.symlink_status()) || e.path().filename() == "0002-end.png")
            << e.path();
      if (fs::exists(dir.File("kept.png"))) {
        EXPECT_EQ(testing_support::Slurp(dir.File("kept.png")), "kept");
      }
    } else {
      EXPECT_TRUE(fs::is_regular_file(dir.File("shots/0001-HomeScene.png")))
          << "the first picture is named after the scene shown";
    }
  }
  LogCapture log;
  EXPECT_FALSE(engine::RenderSystem::WritePng(*picture, "/dev/full"));
  EXPECT_EQ(log.Count("/dev/full"), 1);
}

// Each file a run writes, with a link to someone else's file in its place (a password file, the
// shell's start-up file): that file is never read, replaced or written through, the link
// stays, and the run names the path it left alone.
TEST(Launch, NoFileTheGameWritesGoesThroughALink) {
  struct Case {
    const char* name;
    const char* linked;             // the path in the run's folder made a link; nullptr: the
                                    // default preferences' own path (under HOME natively)
    std::vector<std::string> args;  // "@" stands for the linked path
    bool starts;
    int exitCode;
    bool defaultPrefs = false;
  };
  const Case cases[] = {
      {"--prefs", "prefs.json", {"--prefs", "@"}, true, 0},
      {"the default preferences", nullptr, {}, true, 0, true},
      {"--trace", "trace.jsonl", {"--trace", "@"}, false, 0},
      // Refused at the start, before a run is made that could not be kept.
      {"--record", "run.rec", {"--record", "@"}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir.File("home"));
    ScopedEnv env{{"HOME", dir.File("home")}, {"XDG_DATA_HOME", std::nullopt}};
    // A page keeps its saved files in a folder of its own, not under HOME; the link made there
    // goes with the case.
    const std::string link = c.linked ? dir.File(c.linked) : engine::Preferences::DefaultPath();
    ASSERT_FALSE(link.empty());
    const std::string victim = dir.File("home/.profile");
    const std::string precious = "export PATH=/usr/bin\n";
    std::ofstream(victim) << precious;
    fs::create_directories(fs::path(link).parent_path());
    std::vector<fs::path> there;
    for (const auto& e : fs::directory_iterator(fs::path(link).parent_path()))
      there.push_back(e.path());
    fs::create_symlink(victim, link);
    struct Unlink {
      std::string path;
      ~Unlink() {
        if (!path.empty()) fs::remove(path);
      }
    } outside{link.starts_with(dir.File("")) ? "" : link};
    std::vector<std::string> args = {"--headless", "--frames", "300"};
    for (const std::string& a : c.args) args.push_back(a == "@" ? link : a);
    LogCapture log;
    Launched r = Launch(args, dir, c.defaultPrefs);
    EXPECT_EQ(r.ok, c.starts) << r.error;
    if (r.ok) {
      EXPECT_EQ(r.exitCode, c.exitCode);
    } else {
      EXPECT_NE(r.error.find(link), std::string::npos) << r.error;
      EXPECT_NE(r.error.find("symbolic link"), std::string::npos) << r.error;
    }
    if (c.args.empty() || c.args[0] == "--prefs") {
      EXPECT_EQ(log.Count(link + " is a symbolic link"), 1);
    }
    EXPECT_EQ(testing_support::Slurp(victim), precious);
    EXPECT_EQ(fs::read_symlink(link), victim);
    for (const auto& e : fs::directory_iterator(fs::path(link).parent_path()))
      EXPECT_TRUE(e.path() == link || e.path().filename() == "home" ||
                  e.path().filename() == "prefs.json" ||
                  std::find(there.begin(), there.end(), e.path()) != there.end())
          << e.path() << ": nothing moved aside or left beside the link";
  }
}

// A trace on a disk that fills: the file ends at its last whole line, and the run fails as a
// picture that cannot be written fails it.
TEST(Launch, ATraceThatFillsTheDiskEndsAtAWholeLineAndFailsTheRun) {
  testing_support::SmallDisk disk(4096);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  TempDir dir;
  const std::string trace = disk.File("trace.jsonl");
  Launched r = Launch({"--headless", "--autoplay", "--frames", "2400", "--trace", trace}, dir);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.exitCode, 3);
  const std::string text = testing_support::Slurp(trace);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "cut in the middle of a line";
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
  }
}

TEST(Launch, TheInBetweenSceneIsNoPlaceToStart) {
  TempDir dir;
  Launched r = Launch({"--headless", "--scene", "TransitionScene", "--frames", "2"}, dir);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("TransitionScene"), std::string::npos) << r.error;
  Launched unknown = Launch({"--headless", "--scene", "Nowhere", "--frames", "2"}, dir);
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.error.find("'Nowhere'"), std::string::npos) << unknown.error;
}

}  // namespace
