// Launches that go wrong on the machine's side: no display, a full disk, an odd first scene.
// Each must stop or end with a message that names the cause, never run on silently.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "app/app.h"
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

// Starts the real game with these options and, when it starts, runs it to its end.
Launched Launch(std::vector<std::string> args, const TempDir& dir) {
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
  auto picture = engine::MakeTexture(8, 8);
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;  // spoils the place of the first picture
    bool starts;
    int exitCode;
  };
  const Case cases[] = {
      {"a good folder", [](const TempDir&) {}, true, 0},
      {"a full disk",
       [](const TempDir& d) {
         fs::create_directory(d.File("shots"));
         fs::create_symlink("/dev/full", d.File("shots/0001-HomeScene.png"));
       },
       true, 3},
      {"a file where the folder goes",
       [](const TempDir& d) { std::ofstream(d.File("shots")) << "x"; }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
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
    // The run goes on, and its other pictures are made.
    EXPECT_TRUE(fs::is_regular_file(dir.File("shots/0002-end.png")));
    if (c.exitCode != 0) {
      EXPECT_EQ(log.Count("0001-HomeScene.png"), 1) << "the failed file is named";
      EXPECT_EQ(log.Count("No space left"), 1);
    } else {
      EXPECT_TRUE(fs::is_regular_file(dir.File("shots/0001-HomeScene.png")))
          << "the first picture is named after the scene shown";
    }
  }
  LogCapture log;
  EXPECT_FALSE(engine::RenderSystem::WritePng(*picture, "/dev/full"));
  EXPECT_EQ(log.Count("/dev/full"), 1);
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
