// --record FILE and --replay FILE: the run's input written down with what else decides it, and
// played back from the file through the same input queue.
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "app/recording.h"
#include "app/run_mode.h"
#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"

namespace app {
namespace {

// "captures: name=hash ..." on standard output, for the scripts that compare two runs.
std::vector<std::pair<std::string, std::string>> PrintCaptures() {
  const auto hashes = CaptureHashes();
  std::string line = "captures:";
  for (auto& [name, hash] : hashes) line += " " + name + "=" + hash;
  std::printf("%s\n", line.c_str());
  return hashes;
}

class Record : public RunMode {
 public:
  bool Prepare(Options& o, std::string& error) override {
    // Refused now rather than at the end, when the run would be lost.
    if (std::string why = RecordingPathProblem(o.recordPath); !why.empty()) {
      error = "--record: cannot write the recording " + o.recordPath + ": " + why;
      return false;
    }
    // A recording replays only with the frame time it had.
    if (o.fixedStep < 0) o.fixedStep = 1.0 / 60.0;
    // The run depends on what the preferences held at launch (the hints seen, the switches).
    // A path the preferences leave alone (a link) starts from defaults, and so does a replay.
    if (const std::string prefs = PreferencesPathFor(o); !prefs.empty()) {
      std::string why;
      recording_.hasPrefs =
          engine::ReadRegularFile(prefs, engine::Preferences::kMaxFileBytes, recording_.prefs,
                                  why) == engine::ReadStatus::Ok;
    }
    return true;
  }
  bool Start(RunContext& run, std::string&) override {
    const Options& o = run.options;
    recording_.build = BuildId();
    recording_.seed = o.seed.value_or(kDefaultSeed);
    recording_.step = o.fixedStep;
    recording_.width = o.width;
    recording_.height = o.height;
    recording_.scene = o.firstScene;
    recording_.reducedMotion = o.reducedMotion;
    recording_.easyTouch = o.easyTouch;
    run.engine.GetSystem<engine::Input>()->SetObserver(
        [this](uint64_t frame, const engine::Input::Event& ev) {
          recording_.events.push_back({frame, ev});
        });
    return true;
  }
  void End(RunContext& run) override {
    recording_.captures = PrintCaptures();
    recording_.frames = run.engine.frameCount();
    // Written whole all the same, and replayable to where the signal came.
    recording_.cutBy = run.signal;
    if (std::string error; !WriteRecording(run.options.recordPath, recording_, error)) {
      std::fprintf(stderr, "cotton-candy: %s\n", error.c_str());
      run.Fail(ExitStatus::ReplayDiffers);
    }
  }

 private:
  Recording recording_;
};

class Replay : public RunMode {
 public:
  ~Replay() override { RemovePrefsFolder(); }

  bool Prepare(Options& o, std::string& error) override {
    if (!ReadRecording(o.replayPath, recording_, error)) return false;
    // What decided the recorded run decides this one.
    o.seed = recording_.seed;
    o.fixedStep = recording_.step;
    o.width = recording_.width;
    o.height = recording_.height;
    o.firstScene = recording_.scene;
    o.reducedMotion = recording_.reducedMotion;
    o.easyTouch = recording_.easyTouch;
    std::string tmpl = (std::filesystem::temp_directory_path() / "candy-replay-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      error = std::string("--replay: cannot make a temporary folder: ") + std::strerror(errno);
      return false;
    }
    prefsFolder_ = tmpl;
    o.prefsPath = prefsFolder_ + "/prefs.json";
    if (std::string why;
        recording_.hasPrefs && !engine::ReplaceFile(o.prefsPath, {recording_.prefs}, why)) {
      error = "--replay: cannot write the recorded preferences: " + why;
      return false;
    }
    return true;
  }
  bool Start(RunContext& run, std::string&) override {
    run.engine.GetSystem<engine::Input>()->SetFeeder([this](engine::Input& in, uint64_t frame) {
      const auto& recorded = recording_.events;
      while (next_ < recorded.size() && recorded[next_].frame <= frame)
        in.Inject(recorded[next_++].event);
    });
    return true;
  }
  bool Frame(RunContext& run) override {
    engine::Engine& e = run.engine;
    if (e.frameCount() >= recording_.frames) return false;
    // A replay ends where its recording ended; a quit before that was played on past.
    if (e.quitRequested()) e.CancelQuit();
    return true;
  }
  void End(RunContext& run) override {
    const auto hashes = PrintCaptures();
    RemovePrefsFolder();
    if (run.cutShort()) {
      std::printf("replay: cut short by signal %d at frame %llu of its %llu\n", run.signal,
                  static_cast<unsigned long long>(run.engine.frameCount()),
                  static_cast<unsigned long long>(recording_.frames));
    } else if (next_ != recording_.events.size()) {
      std::fprintf(stderr, "cotton-candy: the replay ended after %zu of its %zu input events\n",
                   next_, recording_.events.size());
      run.Fail(ExitStatus::ReplayDiffers);
    } else if (hashes != recording_.captures) {
      std::string want = "recorded:";
      for (auto& [name, hash] : recording_.captures) want += " " + name + "=" + hash;
      std::fprintf(stderr, "cotton-candy: the replay's captures differ from the recording's (%s)\n",
                   want.c_str());
      run.Fail(ExitStatus::ReplayDiffers);
    } else {
      std::printf("replay: the same %zu input events over %llu frames, the same captures%s\n",
                  recording_.events.size(), static_cast<unsigned long long>(recording_.frames),
                  recording_.cutBy ? " (to where a signal cut the recorded run short)" : "");
    }
  }

 private:
  // The recorded preferences live in a folder of the replay's own, gone with the run.
  void RemovePrefsFolder() {
    if (prefsFolder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(prefsFolder_, ec);
    prefsFolder_.clear();
  }

  Recording recording_;
  size_t next_ = 0;
  std::string prefsFolder_;
};

}  // namespace

std::unique_ptr<RunMode> MakeRecordMode() {
  return std::make_unique<Record>();
}

std::unique_ptr<RunMode> MakeReplayMode() {
  return std::make_unique<Replay>();
}

}  // namespace app
