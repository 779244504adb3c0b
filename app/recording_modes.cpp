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
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "game/shelf/shelf_store.h"
#include "game/ui/language.h"

namespace app {
namespace {

// The settings that decide a run besides its input, as pairs of the option and the recording's
// field; the seed apart, as the option may be unset.
template <typename O, typename R, typename Fn>
void EachSetting(O& o, R& r, Fn&& fn) {
  fn(o.fixedStep, r.step);
  fn(o.width, r.width);
  fn(o.height, r.height);
  fn(o.firstScene, r.scene);
  fn(o.reducedMotion, r.reducedMotion);
  fn(o.easyTouch, r.easyTouch);
}

// A temporary folder of the run's own, gone with it.
class PrivateFolder {
 public:
  ~PrivateFolder() { Remove(); }
  // The folder's path, or "" with `error`.
  std::string Make(const char* mode, std::string& error) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "candy-run-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      error = std::string(mode) + ": cannot make a temporary folder: " + std::strerror(errno);
      return "";
    }
    return folder_ = tmpl;
  }
  void Remove() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }

 private:
  std::string folder_;
};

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
    // A recording does not carry the shelf's pictures, and the robot's road opens the shelf:
    // the recorded run keeps its shelf in a folder of its own, so that it starts as empty as its
    // replay's and the player's own shelf is left as it was.
    shelf_ = folder_.Make("--record", error);
    return !shelf_.empty();
  }
  bool Start(RunContext& run, std::string&) override {
    const Options& o = run.options;
    recording_.build = BuildId();
    recording_.seed = o.seed.value_or(kDefaultSeed);
    EachSetting(o, recording_, [](auto& option, auto& field) { field = option; });
    game::UseShelfFolder(run.engine, shelf_ + "/shelf");
    run.engine.GetSystem<engine::Input>()->SetObserver(
        [this](uint64_t frame, const engine::Input::Event& ev) {
          recording_.events.push_back({frame, ev});
        });
    return true;
  }
  void End(RunContext& run) override {
    recording_.captures = PrintCaptures();
    if (auto* device = run.engine.GetSystem<engine::Device>())
      for (const std::string& tag : device->PreferredLanguages())
        if (std::string_view code = game::LanguageOf(tag); !code.empty()) {
          recording_.systemLanguage = std::string(code);
          break;
        }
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
  PrivateFolder folder_;
  std::string shelf_;
};

class Replay : public RunMode {
 public:
  bool Prepare(Options& o, std::string& error) override {
    if (!ReadRecording(o.replayPath, recording_, error)) return false;
    // What decided the recorded run decides this one.
    o.seed = recording_.seed;
    EachSetting(o, recording_, [](auto& option, auto& field) { option = field; });
    // The recorded preferences, and so an empty shelf beside them, in a folder of the replay's
    // own.
    const std::string folder = folder_.Make("--replay", error);
    if (folder.empty()) return false;
    o.prefsPath = folder + "/prefs.json";
    if (std::string why;
        recording_.hasPrefs && !engine::ReplaceFile(o.prefsPath, {recording_.prefs}, why)) {
      error = "--replay: cannot write the recorded preferences: " + why;
      return false;
    }
    return true;
  }
  bool Start(RunContext& run, std::string&) override {
    // The recorded system's language, not this one's.
    if (auto* device = run.engine.GetSystem<engine::Device>())
      device->UsePreferredLanguages(recording_.systemLanguage.empty()
                                        ? std::vector<std::string>{}
                                        : std::vector<std::string>{recording_.systemLanguage});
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
    folder_.Remove();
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
  Recording recording_;
  size_t next_ = 0;
  PrivateFolder folder_;
};

}  // namespace

std::unique_ptr<RunMode> MakeRecordMode() {
  return std::make_unique<Record>();
}

std::unique_ptr<RunMode> MakeReplayMode() {
  return std::make_unique<Replay>();
}

}  // namespace app
