// CPU per frame of each scene a child plays through, against a bare SDL2 loop redrawing one
// full-window picture (bench/bare with `fill`), in a 720 x 1280 window on an X server of our
// own (Xvfb; on a machine without a GPU, Mesa's software rasterizer draws for both).
//
// The game runs here, in this process, over `--autoplay --seed 2` with a fixed step; every
// frame's CPU time is that of all the process's threads (picture workers and the rasterizer's
// threads included) while the frame ran (FIGUREs give the game's own thread alone, and the
// pixels its quads gave the rasterizer, in windows' worth, blended and not). Its trace
// says which frames belong to which scene:
//
//   home                 the home screen
//   shape                picking a shape
//   flavor_shelf         the flavor shelf after a flavor is picked
//   machine              the machine until it starts
//   gathering            gathering the cotton while the machine runs
//   decorating           decorating
//   eating_before_bite   the first eating scene until the first bite
//   eating               from the first bite to the scene's end
//
// A road is played once to fill the picture cache; the rounds after it alternate the bare
// loop and a road, so that a busy moment of the machine hits both.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/support/budget.h"
#include "bench/support/child.h"
#include "bench/support/road_cut.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace {
namespace fs = std::filesystem;

constexpr int kRounds = 2;
constexpr int kBareFrames = 600;
// Frames left out at the start of each stretch: the load or the choice that began it.
constexpr uint64_t kSettleFrames = 10;
constexpr int kMaxFrames = 20000;

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Event {
  uint64_t frame = 0;
  std::string event, name;
  long value = 0;
};

// The fields the stretches are told by, from one trace line.
bool ParseLine(const std::string& line, Event& e) {
  auto field = [&](const char* key) -> std::string {
    std::string k = std::string("\"") + key + "\":";
    size_t at = line.find(k);
    if (at == std::string::npos) return {};
    at += k.size();
    if (line[at] == '"') {
      size_t end = line.find('"', at + 1);
      return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
  };
  std::string frame = field("frame"), event = field("event");
  if (frame.empty() || event.empty()) return false;
  e.frame = std::strtoull(frame.c_str(), nullptr, 10);
  e.event = event;
  e.name = field("name");
  e.value = std::strtol(field("value").c_str(), nullptr, 10);
  return true;
}

struct Stretch {
  uint64_t from = 0, to = 0;  // frames [from, to)
};

// The stretches of one road, by its trace. A stretch the road did not show stays empty.
std::map<std::string, Stretch> Stretches(const std::string& tracePath) {
  std::vector<Event> events;
  std::ifstream in(tracePath);
  for (std::string line; std::getline(in, line);) {
    Event e;
    if (ParseLine(line, e)) events.push_back(e);
  }
  auto find = [&](size_t from, auto pred) {
    for (size_t i = from; i < events.size(); ++i)
      if (pred(events[i])) return i;
    return events.size();
  };
  auto scene = [](const char* name) {
    return [name](const Event& e) { return e.event == "scene" && e.name == name; };
  };
  auto phase = [](long v) {
    return [v](const Event& e) { return e.event == "phase" && e.value == v; };
  };
  auto message = [](const char* name) {
    return [name](const Event& e) { return e.event == "message" && e.name == name; };
  };
  auto anyScene = [](const Event& e) { return e.event == "scene"; };
  std::map<std::string, Stretch> out;
  auto add = [&](const char* name, size_t a, size_t b) {
    if (a < events.size() && b < events.size() && events[a].frame < events[b].frame)
      out[name] = {events[a].frame, events[b].frame};
  };
  size_t home = find(0, scene("HomeScene"));
  add("home", home, find(home + 1, anyScene));
  size_t shape = find(0, phase(1));
  add("shape", shape, find(shape + 1, phase(2)));
  size_t shelf = find(0, phase(4));
  add("flavor_shelf", shelf, find(shelf + 1, phase(5)));
  size_t machine = find(shelf, phase(6));
  size_t started = find(machine, message("MachineStarted"));
  add("machine", machine, started);
  add("gathering", started, find(started, message("AddCottonFinished")));
  size_t decorating = find(0, phase(10));
  add("decorating", decorating, find(decorating + 1, phase(11)));
  size_t eating = find(0, scene("Gameplay2"));
  size_t bite = find(eating, [](const Event& e) { return e.event == "bite"; });
  add("eating_before_bite", eating, bite);
  add("eating", bite, find(bite, anyScene));
  return out;
}

struct Cost {
  double all = 0;      // every thread of the process
  double main = 0;     // the game's own thread alone
  double blended = 0;  // pixels given to the rasterizer, in windows' worth: blended
  double opaque = 0;   // and not
};

// One road in a window; CPU per frame of each stretch, in ms.
bool Road(const bench::WindowedRun& run, std::map<std::string, Cost>& perFrame) {
  app::Options o = run.RoadOptions();
  const double window = double(o.width) * o.height;
  o.tracePath = run.work() + "/trace.jsonl";
  fs::remove(o.tracePath);
  std::vector<Cost> cpu;  // by frame number
  {
    app::App game(o);
    std::string error;
    if (!game.Init(error)) {
      std::fprintf(stderr, "bench_scene_cpu: %s\n", error.c_str());
      return false;
    }
    const bench::RoadCut cut(game.engine());
    for (int i = 0; i < kMaxFrames; ++i) {
      const uint64_t frame = game.engine().frameCount();
      const double all = CpuMs(CLOCK_PROCESS_CPUTIME_ID), main = CpuMs(CLOCK_THREAD_CPUTIME_ID);
      const int64_t blended = engine::BlendedPixels(), opaque = engine::OpaquePixels();
      const bool more = game.Frame();
      if (cpu.size() <= frame) cpu.resize(frame + 1, Cost{-1, -1});
      cpu[frame] = {CpuMs(CLOCK_PROCESS_CPUTIME_ID) - all, CpuMs(CLOCK_THREAD_CPUTIME_ID) - main,
                    double(engine::BlendedPixels() - blended) / window,
                    double(engine::OpaquePixels() - opaque) / window};
      if (!more || cut.Over()) break;
    }
  }
  perFrame.clear();
  for (auto& [name, s] : Stretches(o.tracePath)) {
    Cost sum;
    int n = 0;
    for (uint64_t f = s.from + kSettleFrames; f < s.to && f < cpu.size(); ++f)
      if (cpu[f].all >= 0) {
        sum.all += cpu[f].all;
        sum.main += cpu[f].main;
        sum.blended += cpu[f].blended;
        sum.opaque += cpu[f].opaque;
        ++n;
      }
    if (n > 0) perFrame[name] = {sum.all / n, sum.main / n, sum.blended / n, sum.opaque / n};
  }
  return true;
}

}  // namespace

int main() {
  bench::WindowedRun run("bench_scene_cpu");
  if (!run.ok()) return 1;
  std::map<std::string, Cost> road;
  bool ok = Road(run, road);  // fills the picture cache
  std::map<std::string, std::vector<double>> ratios, ms, mainMs, blended, opaque;
  std::vector<double> bareMs;
  for (int r = 0; r < kRounds && ok; ++r) {
    bench::RunResult b1 = bench::Run(run.BareLoop(1), run.env());
    bench::RunResult bn = bench::Run(run.BareLoop(kBareFrames + 1), run.env());
    ok = b1.ok && bn.ok && Road(run, road);
    const double bareFrame = (bn.cpuMs - b1.cpuMs) / kBareFrames;
    bareMs.push_back(bareFrame);
    for (auto& [name, v] : road) {
      ms[name].push_back(v.all);
      mainMs[name].push_back(v.main);
      blended[name].push_back(v.blended);
      opaque[name].push_back(v.opaque);
      ratios[name].push_back(v.all / bareFrame);
    }
  }
  if (!ok) return 1;

  const char* names[] = {"home",      "shape",      "flavor_shelf",       "machine",
                         "gathering", "decorating", "eating_before_bite", "eating"};
  bench::Note("scene_cpu_bare_per_frame", bench::Median(bareMs), "ms");
  int missing = 0;
  for (const char* n : names) {
    if (!ratios.count(n)) {
      std::fprintf(stderr, "bench_scene_cpu: the road showed no '%s'\n", n);
      ++missing;
      continue;
    }
    bench::Note(std::string("scene_cpu_") + n + "_per_frame", bench::Median(ms[n]), "ms");
    bench::Note(std::string("scene_cpu_") + n + "_main_thread", bench::Median(mainMs[n]), "ms");
    bench::Note(std::string("scene_cpu_") + n + "_blended_fill", bench::Median(blended[n]),
                "windows");
    bench::Note(std::string("scene_cpu_") + n + "_opaque_fill", bench::Median(opaque[n]),
                "windows");
    for (double v : ratios[n]) bench::Record(std::string("scene_cpu_") + n + "_ratio", v, "x", 1.2);
  }
  bench::PrintBudgets();
  return missing == 0 ? 0 : 1;
}
