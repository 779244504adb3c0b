/*
 * Turns a Recording into checked text and back, and makes the hashes that tie a recording to its
 * build and its captures. WriteRecording builds the text line by line, ends it with a check sum of
 * all before it and hands it to engine::ReplaceFile. ReadRecording goes from the outside in: a
 * bounded read, the magic line, the check sum, each item line, the rules that span lines, and the
 * build last. The two must agree on keys, value counts and number formats, so a change to one
 * needs its match in the other.
 */
#include "app/recording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "app/options.h"
#include "engine/platform/asset_manifest.h"
#include "engine/platform/assets.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/ui/language.h"

namespace app {
namespace {
constexpr const char* kMagic = "cotton-candy recording 1";

// A running hash: the state carries over between calls, so adding "ab" and then "c" gives the same
// as adding "abc". AddWords mixes differently from Add, so both sides of a comparison must use the
// same one.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Add(std::string_view s) { Add(s.data(), s.size()); }
  // Eight bytes a step: a screen-sized capture is hashed at the end of every recorded run,
  // also one a signal cuts short, which must end within a tenth of a second.
  void AddWords(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      // Copied out because p + i need not be aligned for a uint64_t. The word has the machine's
      // byte order, and so does the hash.
      std::memcpy(&word, p + i, 8);
      h = (h ^ word) * 1099511628211ull;
      // A multiplication carries changes only towards the higher bits; the shift brings them back
      // down, so that the top bytes of a word reach the low bits too.
      h ^= h >> 29;
    }
    // The last 0 to 7 bytes go one at a time: 20 bytes are two words and then 4 single bytes.
    Add(p + i, n - i);
  }
  std::string Hex() const {
    char buf[17];
    // Padded with zeros to 16 digits, the exact length ReadRecording asks of a hash.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

bool AddFile(Fnv& f, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The last read is usually short and fails, but gcount still tells how much arrived, so the loop
  // adds that part before it ends.
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) f.Add(buf, static_cast<size_t>(in.gcount()));
  return true;
}

std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, as a negative char would index before the digits.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Undoes ToHex. Empty input gives empty bytes and succeeds; on failure `out` may hold the pairs
// decoded before the bad one.
bool FromHex(std::string_view hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
    // from_chars stops quietly at the first character that is no digit: "4g" reads as 4 with p one
    // short, and only the pointer tells.
    if (ec != std::errc() || p != hex.data() + i + 2) return false;
    out.push_back(static_cast<char>(v));
  }
  return true;
}

// Indexed by the number of engine::Input::Kind: the writer looks the letter up and the reader
// casts the index back, so the order here must follow the enum.
constexpr char kKinds[] = {'d', 'm', 'u', 'b'};

std::string Number(double v) {
  char buf[40];
  // 17 significant digits bring the same double back when read, so a replay steps by exactly the
  // recorded time.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
}  // namespace

// Reads both files whole on each call. One that cannot be opened adds nothing, and the id is made
// from the rest.
std::string BuildId() {
  Fnv f;
  AddFile(f, "/proc/self/exe");
  AddFile(f, engine::AssetRoot() + "/" + engine::kAssetManifestName);
  return f.Hex();
}

std::vector<std::pair<std::string, std::string>> CaptureHashes() {
  auto hash = [](const engine::TextureRef& t) -> std::string {
    if (!t) return "none";
    Fnv f;
    // The size goes in first, so the same bytes in another shape, 2x8 against 4x4, hash
    // differently.
    const int size[2] = {t->width(), t->height()};
    f.Add(size, sizeof size);
    const auto pixels = t->raw();
    f.AddWords(pixels.data(), pixels.size());
    return f.Hex();
  };
  // Replay compares this list whole with the recorded one, so the names and their order count as
  // well as the hashes.
  return {{"cottonStickFinished", hash(game::CaptureCottonStickImg::cottonStickFinished())},
          {"cottonStickToys", hash(game::CaptureCottonStickImg::cottonStickToys())}};
}

std::string RecordingCheckSum(std::string_view text) {
  Fnv f;
  f.Add(text);
  return f.Hex();
}

std::string RecordingPathProblem(const std::string& path) {
  std::string words;
  // There is no default label, so a compiler can warn when a new PathKind has no case here.
  switch (engine::LookAtPath(path, &words)) {
    case engine::PathKind::Absent:
    case engine::PathKind::Regular:
      return "";
    case engine::PathKind::Link:
    case engine::PathKind::Other:
      return "it is " + words + ", not a plain file, so the game leaves it as it is";
    case engine::PathKind::Unknown:
      break;
  }
  return words;
}

bool WriteRecording(const std::string& path, const Recording& r, std::string& error) {
  std::string text = std::string(kMagic) + "\n";
  text += "build " + r.build + "\n";
  text += "seed " + std::to_string(r.seed) + "\n";
  text += "step " + Number(r.step) + "\n";
  text += "window " + std::to_string(r.width) + "x" + std::to_string(r.height) + "\n";
  // Each item needs a value, so an empty scene is written as "-" and read back as empty.
  text += "scene " + (r.scene.empty() ? std::string("-") : r.scene) + "\n";
  // The "=" tells an empty preferences file ("=") from none ("-"). Hex keeps spaces and newlines
  // in the file from breaking the line: "{}" becomes "=7b7d".
  text += "prefs " + (r.hasPrefs ? "=" + ToHex(r.prefs) : std::string("-")) + "\n";
  if (r.reducedMotion || r.easyTouch)
    text += std::string("choices ") + (r.reducedMotion ? "1" : "0") + " " +
            (r.easyTouch ? "1" : "0") + "\n";
  if (!r.systemLanguage.empty()) text += "language " + r.systemLanguage + "\n";
  // Roomy: the longest input line, with a 20-digit frame and both coordinates in exponent form,
  // stays under 80 characters.
  char line[160];
  for (const auto& item : r.events) {
    const auto& e = item.event;
    // Nine significant digits bring the same float back.
    std::snprintf(line, sizeof line, "input %llu %c %.9g %.9g %d\n",
                  static_cast<unsigned long long>(item.frame), kKinds[static_cast<int>(e.kind)],
                  static_cast<double>(e.position.x), static_cast<double>(e.position.y), e.finger);
    text += line;
  }
  if (r.cutBy != 0) text += "cut " + std::to_string(r.cutBy) + "\n";
  text += "frames " + std::to_string(r.frames) + "\n";
  for (auto& [name, hash] : r.captures) text += "capture " + name + " " + hash + "\n";
  // The sum is taken before the line is appended, so it covers the text up to and including the
  // newline before "check".
  text += "check " + RecordingCheckSum(text) + "\n";

  // Not flushed to the disk: a run cut short by a signal writes its recording too, and must end
  // within a tenth of a second; a recording can be made again.
  if (std::string why; !engine::ReplaceFile(path, {text}, why, {.sync = false})) {
    error = "cannot write the recording: " + why;
    return false;
  }
  return true;
}

namespace {
// Empty words are kept, so a doubled or trailing space shows up as a wrong count of values: "a  b"
// gives "a", "" and "b". Even an empty line gives one word, so w[0] exists. The words are views
// into the line's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t from = 0;
  while (from <= line.size()) {
    const size_t space = std::min(line.find(' ', from), line.size());
    words.push_back(line.substr(from, space - from));
    from = space + 1;
  }
  return words;
}

bool IsHex(std::string_view s, size_t length) {
  return s.size() == length && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A recorded finger position: a finite number on or near the largest window. Read with strtod,
// which every C++ library parses floating point with, after the characters are checked.
std::string ReadCoordinate(std::string_view v, float& out) {
  const char* wants = "a number from -8192 to 8192";
  // Keeps out what strtod would take but the writer's format has no use for: leading spaces, hex
  // floats, "inf" and "nan".
  if (v.empty() || v.front() == '+' ||
      v.find_first_not_of("0123456789.eE-+") != std::string_view::npos)
    return wants;
  // strtod needs a terminating zero, which a view into the file's text does not have.
  const std::string text(v);
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(d) ||
      std::fabs(d) > kMaxRecordedCoordinate)
    return wants;
  out = static_cast<float>(d);
  return "";
}

// Fingers as the input numbers them: the mouse 0, touches from 1.
constexpr int64_t kMaxFinger = 65536;
}  // namespace

// `r` is untouched until the check sum has matched; a later failure leaves it partly filled, so
// use it only when this returns true.
bool ReadRecording(const std::string& path, Recording& r, std::string& error) {
  // Only a regular file, opened without waiting (a FIFO with no writer would hold the launch)
  // and never read past a recording's size (a device would fill the memory).
  std::string text;
  if (engine::ReadRegularFile(path, kMaxRecordingBytes, text, error) != engine::ReadStatus::Ok) {
    error = "cannot read the recording: " + error;
    return false;
  }
  const std::string damaged = "the recording " + path + " is damaged: ";
  if (text.rfind(std::string(kMagic) + "\n", 0) != 0) {
    error = path + " is not a recording of this game";
    return false;
  }
  // The check sum covers every line before it, so a cut or changed file is caught first.
  const size_t check = text.rfind("check ");
  // The last "check " must start a line, and that line's newline must be the last byte of the
  // file.
  if (check == std::string::npos || (check > 0 && text[check - 1] != '\n') ||
      text.find('\n', check) != text.size() - 1) {
    error = damaged + "it ends early (its check line is missing)";
    return false;
  }
  // 6 is the length of "check ", 7 adds the final newline: with check at 100 and a 16-digit sum
  // the text has 123 bytes, and this takes 16 from 106.
  if (text.substr(check + 6, text.size() - check - 7) !=
      RecordingCheckSum(std::string_view(text).substr(0, check))) {
    error = damaged + "its check sum does not match its contents";
    return false;
  }

  // Optional lines that are absent must leave their defaults, not values from an earlier read.
  r = Recording{};
  const std::string_view body = std::string_view(text).substr(0, check);
  int number = 1;
  std::set<std::string, std::less<>> seen;
  // Returns false, so a check can end in `|| fail(...)` or `return fail(...)`.
  auto fail = [&](const std::string& why) {
    error = damaged + "line " + std::to_string(number) + ": " + why;
    return false;
  };
  size_t from = body.find('\n') + 1;  // past the magic line
  while (from < body.size()) {
    // Finds a newline each time, as the byte before the check line is one.
    const size_t end = body.find('\n', from);
    const std::string_view line = body.substr(from, end - from);
    from = end + 1;
    ++number;
    const std::vector<std::string_view> w = Words(line);
    const std::string key(w[0]);
    // Each item has its number of values, and the header's items come once each.
    auto values = [&](size_t n) {
      // The key counts as a word too. This runs before w[1] and later words are touched, which
      // keeps those indexes in range.
      if (w.size() == n + 1) return true;
      return fail(key + " wants " + std::to_string(n) + (n == 1 ? " value" : " values") +
                  " after it, not " + std::to_string(w.size() - 1));
    };
    auto once = [&] { return seen.insert(key).second || fail("a second '" + key + "' line"); };
    // A value through the command line's checks: "" when it passed.
    auto checked = [&](const char* what, const std::string& wants, std::string_view v) {
      return wants.empty() ||
             fail(std::string(what) + " wants " + wants + ", not '" + std::string(v) + "'");
    };
    if (key == "build") {
      if (!values(1) || !once()) return false;
      if (!IsHex(w[1], 16)) return fail("a build wants 16 hex digits");
      r.build = w[1];
    } else if (key == "seed") {
      if (!values(1) || !once() || !checked("the seed", ReadSeed(w[1], r.seed), w[1])) return false;
    } else if (key == "step") {
      if (!values(1) || !once() || !checked("the frame time", ReadFixedStep(w[1], r.step), w[1]))
        return false;
    } else if (key == "window") {
      if (!values(1) || !once() ||
          !checked("the window", ReadWindowSize(w[1], r.width, r.height), w[1]))
        return false;
    } else if (key == "scene") {
      if (!values(1) || !once()) return false;
      if (w[1].empty()) return fail("a scene wants a name, or - for the first scene");
      r.scene = w[1] == "-" ? std::string() : std::string(w[1]);
    } else if (key == "prefs") {
      if (!values(1) || !once()) return false;
      r.hasPrefs = w[1] != "-";
      // The limit is the "=" and two digits for each byte. The tests for length and "=" come
      // before FromHex, as substr(1) needs a word that is not empty.
      if (r.hasPrefs && (w[1].size() > 1 + 2 * engine::Preferences::kMaxFileBytes || w[1].empty() ||
                         w[1][0] != '=' || !FromHex(w[1].substr(1), r.prefs)))
        return fail("the preferences are not readable");
    } else if (key == "choices") {
      if (!values(2) || !once()) return false;
      for (size_t k = 1; k <= 2; ++k)
        if (w[k] != "0" && w[k] != "1") return fail("a choice wants 0 or 1");
      r.reducedMotion = w[1] == "1";
      r.easyTouch = w[2] == "1";
    } else if (key == "language") {
      if (!values(1) || !once()) return false;
      if (game::LanguageIndex(w[1]) < 0) return fail("no language '" + std::string(w[1]) + "'");
      r.systemLanguage = std::string(w[1]);
    } else if (key == "input") {
      if (!values(5)) return false;
      Recording::Item item{};
      int64_t frame = 0, finger = 0;
      if (!checked("an input's frame", ReadWholeNumber(w[1], 0, kMaxFrames, frame), w[1]) ||
          !checked("an input's x", ReadCoordinate(w[3], item.event.position.x), w[3]) ||
          !checked("an input's y", ReadCoordinate(w[4], item.event.position.y), w[4]) ||
          !checked("an input's finger", ReadWholeNumber(w[5], 0, kMaxFinger, finger), w[5]))
        return false;
      int k = 0;
      while (k < 4 && (w[2].size() != 1 || kKinds[k] != w[2][0])) ++k;
      // k is 4 when no letter matched; past here it is 0 to 3, fit for the cast.
      if (k == 4) return fail("no input kind '" + std::string(w[2]) + "'");
      item.frame = uint64_t(frame);
      item.event.kind = static_cast<engine::Input::Kind>(k);
      item.event.finger = int(finger);
      // Equal frames are fine, as one frame can read several events. The replay walks the list
      // with one index and stops at the first later frame, so an event out of order would be fed
      // late.
      if (!r.events.empty() && item.frame < r.events.back().frame)
        return fail("the frames of the input events go backwards");
      r.events.push_back(item);
    } else if (key == "frames") {
      int64_t frames = 0;
      if (!values(1) || !once() ||
          !checked("the frame count", ReadWholeNumber(w[1], 1, kMaxFrames, frames), w[1]))
        return false;
      r.frames = uint64_t(frames);
    } else if (key == "cut") {
      int64_t by = 0;
      if (!values(1) || !once() ||
          !checked("the signal that cut the run", ReadWholeNumber(w[1], 1, 64, by), w[1]))
        return false;
      r.cutBy = int(by);
    } else if (key == "capture") {
      if (!values(2)) return false;
      if (w[1].empty() || (w[2] != "none" && !IsHex(w[2], 16)))
        return fail("a capture wants a name and a hash");
      r.captures.push_back({std::string(w[1]), std::string(w[2])});
    } else {
      // An unknown key is refused, not skipped, so a new item in WriteRecording needs a branch
      // here.
      return fail("unknown item '" + key + "'");
    }
  }
  // Only these must be present; input, capture, choices, language and cut lines may be absent.
  for (const char* item : {"build", "seed", "step", "window", "scene", "prefs", "frames"})
    if (!seen.count(std::string_view(item))) {
      error = damaged + "its '" + item + "' line is missing";
      return false;
    }
  // The events are already known to be in order, so the last one speaks for them all.
  if (!r.events.empty() && r.events.back().frame > r.frames) {
    error = damaged + "it has input events after its last frame";
    return false;
  }
  // Compared last, so that a damaged file is reported as damaged and not as one of another build.
  if (const std::string here = BuildId(); r.build != here) {
    error = "the recording " + path + " was made by another build of the game (" + r.build +
            ", this one is " + here + "); record it again with this build";
    return false;
  }
  return true;
}

}  // namespace app
