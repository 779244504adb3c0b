// Child programs and X servers for the benchmarks that run the game as a player does.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"

namespace bench {

struct RunResult {
  double wallMs = 0;
  double cpuMs = 0;  // user and system time of the child, all its threads
  double peakMiB = 0;
  bool ok = false;
};

// Runs a program to its end with this environment, its output thrown away.
RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env);

double Median(std::vector<double> v);

// An X server of our own, on a display it picks itself (so runs side by side never meet);
// stopped with the object.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1280x1440x24");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  int pid_ = 0;
  std::string display_;
};

// A 512 x 512 picture with some detail, for the bare program.
bool WritePicture(const std::string& path);

// What a benchmark that plays the game in this process, in a window beside the bare loop, runs
// in: every core (the picture workers and the rasterizer's threads are part of what is
// measured, whatever the caller pinned us to), an X server of its own, a fresh work folder
// holding the bare loop's picture, and an environment pointing the game and the bare loop at
// them (this process's own for the game, `env()` for the children). The folder goes with the
// object.
class WindowedRun {
 public:
  // `name` prefixes the messages and names the folder.
  explicit WindowedRun(const std::string& name);
  ~WindowedRun();
  WindowedRun(const WindowedRun&) = delete;
  WindowedRun& operator=(const WindowedRun&) = delete;
  // False, after a message on stderr, when the server or the folder could not be made.
  bool ok() const { return ok_; }
  const std::string& work() const { return work_; }
  const std::string& picture() const { return picture_; }
  // The game's picture cache, empty until a road fills it.
  const std::string& cache() const { return cache_; }
  const std::vector<std::string>& env() const { return env_; }
  // The road both benchmarks play: `--autoplay --seed 2` with a fixed step in the bare loop's
  // window, its preferences made fresh in the work folder.
  app::Options RoadOptions() const;
  // The bare loop redrawing the picture over the whole window for `frames` frames, then the
  // program's own arguments after it.
  std::vector<std::string> BareLoop(int frames, const std::vector<std::string>& more = {}) const;

 private:
  Xvfb x_;
  bool ok_ = false;
  std::string work_, picture_, cache_;
  std::vector<std::string> env_;
};

}  // namespace bench
