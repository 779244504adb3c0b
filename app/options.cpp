#include "app/options.h"

#include <charconv>

namespace app {
namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
bool ParseDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}
}  // namespace

std::string UsageText() {
  return "usage: cotton-candy [options]\n"
         "  --window WxH          window size (default 540x960; headless 1080x1920)\n"
         "  --fullscreen          fill the screen\n"
         "  --headless            run without a display or sound card\n"
         "  --autoplay            reserved for the robot player (it arrives with the workshop)\n"
         "  --screenshots DIR     write a PNG of the view 1 s after each scene load, and at the end\n"
         "  --draw-every-frame    headless: draw every frame, not only when a picture is needed\n"
         "  --seed N              seed of the random source\n"
         "  --prefs FILE          preferences file (default: the per-user preferences folder)\n"
         "  --fixed-step SECONDS  fixed frame time (default 1/60 when headless)\n"
         "  --frames N            end the run after N frames\n"
         "  --scene NAME          go straight to this scene (after one frame of the first)\n"
         "  --trace FILE          write what happens (scenes, phases, taps...) as JSON lines\n"
         "  --help                show this text\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--draw-every-frame") {
      o.drawEveryFrame = true;
    } else if (a == "--window") {
      if (!value(v)) return false;
      size_t x = v.find_first_of("xX");
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
          !ParseNumber(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
          o.width > 16384 || o.height > 16384) {
        error = "--window wants WIDTHxHEIGHT between 64 and 16384, like 540x960, not '" + v + "'";
        return false;
      }
    } else if (a == "--screenshots") {
      if (!value(o.screenshotDir)) return false;
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(v)) return false;
      if (!ParseNumber(v, s)) {
        error = "--seed wants a whole number, not '" + v + "'";
        return false;
      }
      o.seed = s;
    } else if (a == "--prefs") {
      if (!value(o.prefsPath)) return false;
    } else if (a == "--fixed-step") {
      if (!value(v)) return false;
      if (!ParseDouble(v, o.fixedStep) || !(o.fixedStep > 0) || o.fixedStep > 1) {
        error = "--fixed-step wants seconds between 0 and 1, like 0.0166667, not '" + v + "'";
        return false;
      }
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames wants a whole number, not '" + v + "'";
        return false;
      }
    } else if (a == "--scene") {
      if (!value(o.firstScene)) return false;
    } else if (a == "--trace") {
      if (!value(o.tracePath)) return false;
      if (o.tracePath.empty()) {
        error = "--trace wants a file name, not an empty one";
        return false;
      }
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

}  // namespace app
