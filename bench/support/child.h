// Child programs and X servers for the benchmarks that run the game as a player does.
#pragma once

#include <string>
#include <vector>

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

}  // namespace bench
