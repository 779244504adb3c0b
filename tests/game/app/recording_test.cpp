// A recording is input from outside: each number in it passes the command line's checks, and
// only a regular file of a recording's size is read, without waiting on it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/app.h"
#include "app/recording.h"
#include "engine/platform/assets.h"
#include "tests/game/app/recording_edit.h"
#include "tests/support/game_fixture.h"

namespace {
using testing_support::EditRecording;
using testing_support::GameTest;
using testing_support::Slurp;
using testing_support::TempDir;

// Every edited case starts from a file the game's own writer made, so a refusal can be traced to
// the one thing changed. Good makes that file and Replay turns a launch into a text the tests can
// compare.
class Recordings : public GameTest {
 protected:
  // A small recording of this build, as the game writes it.
  std::string Good() {
    // Has to come before BuildId(), as no game has been launched yet when Good runs.
    engine::SetAssetRoot(app::FindAssetRoot());  // the build is the program and its assets
    app::Recording r;
    r.build = app::BuildId();
    r.seed = 3;
    r.step = 1.0 / 60;
    r.width = 540;
    r.height = 960;
    r.scene = "HomeScene";
    // The case table finds these lines by their frame numbers, "input 10 " and "input 12 ". Change
    // a frame here and EditRecording matches nothing, leaving that case's recording unedited. Both
    // frames lie below the 100 of `frames`, which is why moving the second to 500 is refused.
    r.events = {{10, {engine::Input::Kind::Down, {100, 200}, 0}},
                {12, {engine::Input::Kind::Up, {100, 200}, 0}}};
    r.frames = 100;
    r.captures = {{"cottonStickFinished", "none"}, {"cottonStickToys", "none"}};
    std::string error;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(app::WriteRecording(dir.File("good.rec"), r, error)) << error;
    return Slurp(dir.File("good.rec"));
  }
  // The game's start with this recording: "" when it starts, else why not.
  std::string Replay(const std::string& path) {
    // A start that fails arrives as a std::runtime_error from Launch. Anything else thrown is not
    // caught here and fails the test.
    try {
      Launch({.replayPath = path});
      return "";
    } catch (const std::runtime_error& ex) {
      return ex.what();
    }
  }
  TempDir dir;
};

TEST_F(Recordings, EachNumberPassesTheCommandLinesChecks) {
  const std::string good = Good();
  // EditRecording makes the check sum again, so each refusal comes from the value and not from a
  // sum that no longer fits. A `with` of two lines adds one: "scene HomeScene\nscene Gameplay"
  // keeps the scene and repeats its key. Among the numbers, 1e39 is finite as a double but beyond
  // a float's largest, about 3.4e38, and 18446744073709551615 is 2^64 - 1, what -1 becomes in an
  // unsigned 64-bit number.
  const struct {
    const char* line;  // the line to change, by its start
    std::string with;  // what it becomes; "" removes it
    const char* says;  // a fragment of the refusal; nullptr: replayed
  } cases[] = {
      {"step ", "step 0.02", nullptr},
      {"step ", "step 1e39", "the frame time wants seconds from 0.001 to 0.1"},
      {"step ", "step 1e20", "the frame time wants seconds from 0.001 to 0.1"},
      {"step ", "step 1e6", "the frame time wants seconds from 0.001 to 0.1"},
      {"step ", "step 0", "the frame time wants"},
      {"step ", "step nan", "the frame time wants"},
      {"step ", "step -0.02", "the frame time wants"},
      {"window ", "window 1x1", "the window wants WIDTHxHEIGHT, each from 64 to 4096"},
      {"window ", "window 8192x8192", "the window wants WIDTHxHEIGHT"},
      {"window ", "window 540x960x2", "the window wants WIDTHxHEIGHT"},
      {"frames ", "frames -1", "the frame count wants a whole number from 1 to 1000000000"},
      {"frames ", "frames 18446744073709551615", "the frame count wants"},
      {"frames ", "frames 0", "the frame count wants"},
      {"seed ", "seed -1", "the seed wants a whole number from 0 to"},
      {"seed ", "seed 1 2", "seed wants 1 value after it, not 2"},
      {"input 10 ", "input -1 d 100 200 0", "an input's frame wants a whole number from 0"},
      {"input 10 ", "input 18446744073709551615 d 100 200 0", "an input's frame wants"},
      {"input 10 ", "input 10 d 100 200 -1", "an input's finger wants a whole number from 0"},
      {"input 10 ", "input 10 d 1e39 200 0", "an input's x wants a number from -8192"},
      {"input 10 ", "input 10 d 100 nan 0", "an input's y wants"},
      {"input 10 ", "input 10 d 100 200", "input wants 5 values after it, not 4"},
      {"input 10 ", "input 10 q 100 200 0", "no input kind 'q'"},
      {"input 12 ", "input 500 u 100 200 0", "input events after its last frame"},
      {"scene ", "scene HomeScene\nscene Gameplay", "a second 'scene' line"},
      {"seed ", "", "its 'seed' line is missing"},
      {"build ", "build xyz", "a build wants 16 hex digits"},
      {"scene ", "scene HomeScene\nlanguage pt", nullptr},
      {"scene ", "scene HomeScene\nlanguage xx", "no language 'xx'"},
      {"scene ", "scene HomeScene\nlanguage fr\nlanguage de", "a second 'language' line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with);
    const std::string file = dir.File("edited.rec");
    // The stream is a temporary, so the file is flushed and closed before Replay opens it. One
    // name serves all cases, hence the truncation.
    std::ofstream(file, std::ios::trunc) << EditRecording(good, c.line, c.with);
    const std::string refused = Replay(file);
    if (!c.says) {
      EXPECT_EQ(refused, "");
    } else {
      EXPECT_NE(refused.find(c.says), std::string::npos) << refused;
    }
  }
}

TEST_F(Recordings, OnlyARegularFileOfARecordingsSizeIsRead) {
  CANDY_SKIP_IN_BROWSER("its file system makes no FIFO");
  const std::string good = Good();
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // Points at a good recording, so only the link itself can be the reason for a refusal.
  fs::create_symlink(dir.File("good.rec"), dir.File("link.rec"));
  fs::create_directory(dir.File("folder.rec"));
  {
    // Sparse: it takes no room, yet claims more than a recording can hold.
    std::ofstream(dir.File("huge.rec")) << good;
    // One byte over the limit. The table below spells that limit out as 134217728, which is 128
    // MiB, so a new kMaxRecordingBytes needs a new text there.
    fs::resize_file(dir.File("huge.rec"), app::kMaxRecordingBytes + 1);
  }
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {dir.File("fifo"), "is a FIFO, not a plain file"},
      {"/dev/zero", "is a device, not a plain file"},
      {dir.File("folder.rec"), "is a folder, not a plain file"},
      {dir.File("link.rec"), "is a symbolic link, not a plain file"},
      {dir.File("huge.rec"), "is larger than 134217728 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    app::Recording r;
    std::string error;
    // Opening a FIFO to read normally blocks until a writer comes, so the read gets a thread of
    // its own and the test can give up on it. std::launch::async is needed: a deferred call would
    // not start by itself and wait_for would never report it ready. `r` and `error` are lent by
    // reference and must outlive the read.
    auto read =
        std::async(std::launch::async, [&] { return app::ReadRecording(c.path, r, error); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the read waits on the file";
      // Let a reader stuck on the FIFO go, so the test can end.
      const int fd = ::open(dir.File("fifo").c_str(), O_WRONLY | O_NONBLOCK);
      // A non-blocking open for writing fails when nobody has the FIFO open for reading, so there
      // may be nothing to close. When it succeeds, closing it gives the reader an end of file.
      if (fd >= 0) ::close(fd);
      // The thread still writes to this turn's `r` and `error`, so it must finish before they go
      // out of scope.
      read.wait();
      continue;
    }
    EXPECT_FALSE(read.get());
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(Recordings, ARecordingIsWrittenOnlyIntoAFileOfItsOwn) {
  CANDY_SKIP_IN_BROWSER("its file system makes no FIFO");
  namespace fs = std::filesystem;
  // Its text is compared at the end, to show that nothing was written through the link.
  std::ofstream(dir.File("other")) << "someone's file";
  fs::create_symlink(dir.File("other"), dir.File("link.rec"));
  ASSERT_EQ(::mkfifo(dir.File("fifo.rec").c_str(), 0600), 0);
  for (const char* name : {"link.rec", "fifo.rec"}) {
    SCOPED_TRACE(name);
    try {
      // The refusal has to come from Launch itself, before a frame is stepped.
      Launch({.extraArgs = {"--frames", "2", "--record", dir.File(name)}});
      ADD_FAILURE() << "the run started";
    } catch (const std::runtime_error& ex) {
      EXPECT_NE(std::string(ex.what()).find("--record: cannot write the recording"),
                std::string::npos)
          << ex.what();
    }
  }
  EXPECT_EQ(Slurp(dir.File("other")), "someone's file");
  // Written whole beside its place first, and nothing is left beside it.
  Launch({.extraArgs = {"--frames", "2", "--record", dir.File("run.rec")}});
  // One step more than the two frames asked for, so the run is past its end and the recording is
  // in place when the folder is searched.
  h->Step(3);
  ASSERT_TRUE(h->app()->finished());
  // A leftover is known by "partial" in its name, so this word and the writer's naming must change
  // together.
  for (auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << entry.path();
  app::Recording r;
  std::string error;
  // Reading it back runs the reader's own checks, so a file cut short would fail here.
  EXPECT_TRUE(app::ReadRecording(dir.File("run.rec"), r, error)) << error;
}

}  // namespace
