/*
 * Turns the argument list into an Options value, or into an error text that names the flag at
 * fault. ParseOptions walks the arguments once. Numeric values go through the Read... checks,
 * which rest on ParseNumber and hand back either "" or a description of what they want;
 * ParseOptions wraps that description in its message. Conflicts between flags are looked for only
 * after the walk, so the order of flags does not matter to them. They tell a given flag from an
 * absent one by the defaults in Options, so the caller should pass in a fresh one.
 */
#include "app/options.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <type_traits>

#include "game/ui/language.h"

namespace app {
namespace {
// Numbers are the digits alone: no spaces, no sign, no trailing text, for every flag alike.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  // from_chars takes a leading '-' for signed types and strtod takes both signs, so the sign is
  // refused here, before either runs. Only the first character is looked at: the exponent in
  // "1e-2" keeps its sign.
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  T v{};
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  // This libc++ parses no floating point; strtod reads the same decimal digits (hexadecimal
  // and words it would take as well are refused first).
  if constexpr (std::is_floating_point_v<T>) {
    // This also refuses leading spaces, which strtod would skip without a word.
    if (s.find_first_not_of("0123456789.eE-+") != std::string_view::npos) return false;
    // strtod needs a terminating null, which a string_view does not promise, hence the copy.
    const std::string text(s);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value would look like a
    // failure of this call.
    errno = 0;
    const double d = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = static_cast<T>(d);
    return true;
  } else
#endif
  {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that does not fit: "12x" parses as 12 with p at the
    // 'x', which is why the end is compared too. A number too big for T comes back as an error in
    // ec. Either way `out` is not touched.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
  }
}
}  // namespace

std::string ReadWindowSize(std::string_view v, int& width, int& height) {
  const size_t x = v.find_first_of("xX");
  int w = 0, h = 0;
  // The npos test has to come first: npos + 1 wraps to 0, so a plain "540" would otherwise be read
  // twice and pass as 540x540. "540x960" splits into "540" and "960"; "540x960x2" fails because
  // its second half is "960x2".
  if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) ||
      !ParseNumber(v.substr(x + 1), h) || w < kMinWindowSide || h < kMinWindowSide ||
      w > kMaxWindowSide || h > kMaxWindowSide)
    return "WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) + " to " +
           std::to_string(kMaxWindowSide) + ", like 540x960";
  // Written only once both sides have passed, so a good width with a bad height changes neither.
  width = w;
  height = h;
  return "";
}

std::string ReadFixedStep(std::string_view v, double& seconds) {
  double s = 0;
  // The comparisons are negated on purpose. from_chars can read "nan", and with NaN both
  // comparisons are false, so `s < kMinFixedStep` would let it through while `!(s >=
  // kMinFixedStep)` refuses it.
  if (!ParseNumber(v, s) || !(s >= kMinFixedStep) || !(s <= kMaxFixedStep))
    return "seconds from 0.001 to 0.1, like 0.0166667";
  seconds = s;
  return "";
}

std::string ReadSeed(std::string_view v, uint64_t& seed) {
  // The full range of uint64_t is valid, so the overflow check inside ParseNumber is the only
  // limit needed.
  if (!ParseNumber(v, seed)) return "a whole number from 0 to 18446744073709551615";
  return "";
}

std::string ReadWholeNumber(std::string_view v, int64_t lo, int64_t hi, int64_t& out) {
  int64_t n = 0;
  if (!ParseNumber(v, n) || n < lo || n > hi)
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  out = n;
  return "";
}

// The ranges in this text are typed by hand, not built from the constants in options.h, so a
// changed limit has to be changed here as well.
std::string UsageText() {
  return "usage: cotton-candy [options]\n"
         "  --window WxH          window size, each side 64 to 4096 (default 540x960; headless\n"
         "                        1080x1920)\n"
         "  --fullscreen          fill the screen\n"
         "  --headless            run without a display or sound card\n"
         "  --autoplay[=S,T,F]    the robot plays from launch; shape 1-4, stick 1-12, flavor 1-12\n"
         "                        (default: picked from --seed)\n"
         "  --screenshots DIR     write a PNG of the view 1 s after each scene load, and at the "
         "end\n"
         "  --draw-every-frame    headless: draw every frame, not only when a picture is needed\n"
         "  --seed N              seed of the random source\n"
         "  --prefs FILE          preferences file (default: the per-user preferences folder)\n"
         "  --fixed-step SECONDS  fixed frame time, 0.001 to 0.1 (default 1/60 when headless)\n"
         "  --frames N            end the run after N frames, 1 to 1000000000\n"
         "  --scene NAME          go straight to this scene (after one frame of the first)\n"
         "  --language CODE       this run's language: en, es, fr, de, it or pt (kept nowhere)\n"
         "  --trace FILE          write what happens (scenes, phases, taps...) as JSON lines\n"
         "  --plays N             with --autoplay: play the whole road N times, then end\n"
         "  --record FILE         write every input event, its frame and the seed, to replay\n"
         "  --replay FILE         play a recording back exactly (same build only)\n"
         "  --monkey N            N random input events over every scene, checking the game's\n"
         "                        rules each frame; stops naming the first one broken\n"
         "  --reduced-motion      this run: fades for slides, no bounce or shake, calm particles\n"
         "  --easy-touch          this run: every drag of the game also takes a tap\n"
         "  --help                show this text\n";
}

// Options are stored as they are read, so after a failure `o` may hold the flags that came before
// the bad one. A repeated flag overwrites its earlier value, and --help does not stop the walk: a
// bad option after it still fails.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moving `i` makes the loop skip the value. `a` stays bound to the flag itself, so messages
      // made afterwards still name the flag and not its value.
      out = args[++i];
      return true;
    };
    // Returns false in every case, so a caller can set the error and leave with one `return
    // bad(...)`.
    auto bad = [&](const std::string& wants, const std::string& v) {
      error = a + " wants " + wants + ", not '" + v + "'";
      return false;
    };
    // A file or folder name: an empty one would quietly turn the feature off or use "".
    auto name = [&](std::string& out, const char* what) {
      if (!value(out)) return false;
      if (out.empty()) return bad(what, out);
      return true;
    };
    std::string v;
    // The value through one of the checks above: "" when it passed.
    auto check = [&](const std::string& wants) { return wants.empty() || bad(wants, v); };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a.rfind("--autoplay=", 0) == 0) {
      // Three numbers, each in its range: the shape, the stick and the flavor to choose.
      const std::string picks = a.substr(11);
      const int most[3] = {4, 12, 12};
      size_t from = 0;
      for (int k = 0; k < 3; ++k) {
        // The last number runs to the end of the text, so a fourth one spoils it. "2,5,12" has
        // commas at 1 and 3, giving "2", "5" and then "12" from position 4. "1,2" finds no second
        // comma, and "1,2," leaves an empty third piece; both are refused.
        const size_t comma = k < 2 ? picks.find(',', from) : picks.size();
        if (comma == std::string::npos ||
            !ParseNumber(picks.substr(from, comma - from), o.autoplayPick[k]) ||
            o.autoplayPick[k] < 1 || o.autoplayPick[k] > most[k])
          return bad("SHAPE,STICK,FLAVOR (shape 1-4, stick and flavor 1-12)", picks);
        from = comma + 1;
      }
      o.autoplay = true;
    } else if (a == "--reduced-motion") {
      o.reducedMotion = true;
    } else if (a == "--easy-touch") {
      o.easyTouch = true;
    } else if (a == "--draw-every-frame") {
      o.drawEveryFrame = true;
    } else if (a == "--window") {
      // The order matters: value() fills `v` before the check reads it, and || keeps the check
      // from running when the value is missing.
      if (!value(v) || !check(ReadWindowSize(v, o.width, o.height))) return false;
    } else if (a == "--screenshots") {
      if (!name(o.screenshotDir, "a folder name")) return false;
    } else if (a == "--seed") {
      uint64_t seed = 0;
      if (!value(v) || !check(ReadSeed(v, seed))) return false;
      // Assigned only after a good parse, so has_value() means that --seed was given, even for a
      // seed of 0.
      o.seed = seed;
    } else if (a == "--prefs") {
      if (!name(o.prefsPath, "a file name")) return false;
    } else if (a == "--fixed-step") {
      if (!value(v) || !check(ReadFixedStep(v, o.fixedStep))) return false;
    } else if (a == "--frames") {
      if (!value(v) || !check(ReadWholeNumber(v, 1, kMaxFrames, o.frames))) return false;
    } else if (a == "--scene") {
      if (!name(o.firstScene, "a scene name")) return false;
    } else if (a == "--language") {
      if (!value(v)) return false;
      if (game::LanguageIndex(v) < 0) return bad("one of en, es, fr, de, it, pt", v);
      o.language = v;
    } else if (a == "--trace") {
      if (!name(o.tracePath, "a file name")) return false;
    } else if (a == "--record") {
      if (!name(o.recordPath, "a file name")) return false;
    } else if (a == "--replay") {
      if (!name(o.replayPath, "a file name")) return false;
    } else if (a == "--plays") {
      if (!value(v)) return false;
      // Only whether the result is empty counts here; its text is dropped for one that says what
      // is being counted.
      if (!ReadWholeNumber(v, 1, kMaxFrames, o.plays).empty())
        return bad("a whole number of plays from 1 to " + std::to_string(kMaxFrames), v);
    } else if (a == "--monkey") {
      if (!value(v)) return false;
      if (!ReadWholeNumber(v, 1, kMaxFrames, o.monkeyEvents).empty())
        return bad("a whole number of events from 1 to " + std::to_string(kMaxFrames), v);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (o.plays > 0 && !o.autoplay) {
    error = "--plays counts the robot's plays; add --autoplay";
    return false;
  }
  // A replay's input comes from its file alone, and so does what else decided the recorded run.
  if (!o.replayPath.empty() && (o.autoplay || o.monkeyEvents > 0 || !o.recordPath.empty())) {
    error = "--replay plays its file's input alone; leave out --autoplay, --monkey and --record";
    return false;
  }
  if (!o.replayPath.empty()) {
    std::string given;
    auto note = [&](bool set, const char* flag) {
      if (set) given += (given.empty() ? "" : ", ") + std::string(flag);
    };
    // These tests rely on defaults that no accepted value can equal: width starts at 0 and a given
    // one is at least 64, and fixedStep starts at -1 and a given one is at least 0.001. Flags not
    // noted here, such as --language, --frames or --trace, may go along with a replay.
    note(o.width > 0, "--window");
    note(o.seed.has_value(), "--seed");
    note(o.fixedStep >= 0, "--fixed-step");
    note(!o.firstScene.empty(), "--scene");
    note(!o.prefsPath.empty(), "--prefs");
    note(o.reducedMotion, "--reduced-motion");
    note(o.easyTouch, "--easy-touch");
    if (!given.empty()) {
      error =
          "--replay takes the window, the seed, the frame time, the first scene, the "
          "preferences and the motion and touch choices from its recording; leave out " +
          given;
      return false;
    }
  }
  return true;
}

}  // namespace app
