#include "app/recording.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/platform/asset_manifest.h"
#include "engine/platform/assets.h"
#include "engine/platform/files.h"
#include "game/eating/capture_cotton_stick.h"

namespace app {
namespace {
constexpr const char* kMagic = "cotton-candy recording 1";

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Add(const std::string& s) { Add(s.data(), s.size()); }
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

bool AddFile(Fnv& f, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) f.Add(buf, static_cast<size_t>(in.gcount()));
  return true;
}

std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

bool FromHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
    if (ec != std::errc() || p != hex.data() + i + 2) return false;
    out.push_back(static_cast<char>(v));
  }
  return true;
}

constexpr char kKinds[] = {'d', 'm', 'u', 'b'};

std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
}  // namespace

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
    const int size[2] = {t->width(), t->height()};
    f.Add(size, sizeof size);
    f.Add(t->raw().data(), t->raw().size());
    return f.Hex();
  };
  return {{"cottonStickFinished", hash(game::CaptureCottonStickImg::cottonStickFinished())},
          {"cottonStickToys", hash(game::CaptureCottonStickImg::cottonStickToys())}};
}

bool WriteRecording(const std::string& path, const Recording& r, std::string& error) {
  std::string text = std::string(kMagic) + "\n";
  text += "build " + r.build + "\n";
  text += "seed " + std::to_string(r.seed) + "\n";
  text += "step " + Number(r.step) + "\n";
  text += "window " + std::to_string(r.width) + "x" + std::to_string(r.height) + "\n";
  text += "scene " + (r.scene.empty() ? std::string("-") : r.scene) + "\n";
  text += "prefs " + (r.hasPrefs ? "=" + ToHex(r.prefs) : std::string("-")) + "\n";
  char line[160];
  for (const auto& item : r.events) {
    const auto& e = item.event;
    std::snprintf(line, sizeof line, "input %llu %c %.9g %.9g %d\n",
                  static_cast<unsigned long long>(item.frame), kKinds[static_cast<int>(e.kind)],
                  static_cast<double>(e.position.x), static_cast<double>(e.position.y), e.finger);
    text += line;
  }
  text += "frames " + std::to_string(r.frames) + "\n";
  for (auto& [name, hash] : r.captures) text += "capture " + name + " " + hash + "\n";
  Fnv f;
  f.Add(text);
  text += "check " + f.Hex() + "\n";
  if (std::string why; !engine::ReplaceFile(path, {text}, why)) {
    error = "cannot write the recording: " + why;
    return false;
  }
  return true;
}

bool ReadRecording(const std::string& path, Recording& r, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the recording " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const std::string damaged = "the recording " + path + " is damaged: ";
  if (text.rfind(std::string(kMagic) + "\n", 0) != 0) {
    error = path + " is not a recording of this game";
    return false;
  }
  // The check sum covers every line before it, so a cut or changed file is caught first.
  const size_t check = text.rfind("check ");
  if (check == std::string::npos || (check > 0 && text[check - 1] != '\n') ||
      text.find('\n', check) != text.size() - 1) {
    error = damaged + "it ends early (its check line is missing)";
    return false;
  }
  Fnv f;
  f.Add(text.substr(0, check));
  if (text.substr(check + 6, text.size() - check - 7) != f.Hex()) {
    error = damaged + "its check sum does not match its contents";
    return false;
  }

  r = Recording{};
  std::istringstream lines(text.substr(0, check));
  std::string l;
  std::getline(lines, l);  // the magic line
  int number = 1;
  bool sawFrames = false;
  auto fail = [&](const std::string& why) {
    error = damaged + "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, l)) {
    ++number;
    std::istringstream w(l);
    std::string key;
    w >> key;
    if (key == "build") {
      w >> r.build;
    } else if (key == "seed") {
      if (!(w >> r.seed)) return fail("a seed wants a number");
    } else if (key == "step") {
      if (!(w >> r.step) || !(r.step > 0)) return fail("a frame time wants a positive number");
    } else if (key == "window") {
      char x = 0;
      if (!(w >> r.width >> x >> r.height) || x != 'x' || r.width < 1 || r.height < 1)
        return fail("a window wants WIDTHxHEIGHT");
    } else if (key == "scene") {
      w >> r.scene;
      if (r.scene == "-") r.scene.clear();
    } else if (key == "prefs") {
      std::string v;
      w >> v;
      r.hasPrefs = v != "-";
      if (r.hasPrefs && (v.empty() || v[0] != '=' || !FromHex(v.substr(1), r.prefs)))
        return fail("the preferences are not readable");
    } else if (key == "input") {
      Recording::Item item{};
      char kind = 0;
      double x = 0, y = 0;
      if (!(w >> item.frame >> kind >> x >> y >> item.event.finger))
        return fail("an input event wants a frame, a kind, x, y and a finger");
      int k = 0;
      while (k < 4 && kKinds[k] != kind) ++k;
      if (k == 4) return fail(std::string("no input kind '") + kind + "'");
      if (!r.events.empty() && item.frame < r.events.back().frame)
        return fail("the frames of the input events go backwards");
      item.event.kind = static_cast<engine::Input::Kind>(k);
      item.event.position = {static_cast<float>(x), static_cast<float>(y)};
      r.events.push_back(item);
    } else if (key == "frames") {
      if (!(w >> r.frames)) return fail("the frame count wants a number");
      sawFrames = true;
    } else if (key == "capture") {
      std::string name, hash;
      if (!(w >> name >> hash)) return fail("a capture wants a name and a hash");
      r.captures.push_back({name, hash});
    } else {
      return fail("unknown item '" + key + "'");
    }
  }
  if (!sawFrames || r.build.empty() || r.step <= 0 || r.width < 1) {
    error = damaged + "its header or its frame count is missing";
    return false;
  }
  if (const std::string here = BuildId(); r.build != here) {
    error = "the recording " + path + " was made by another build of the game (" + r.build +
            ", this one is " + here + "); record it again with this build";
    return false;
  }
  return true;
}

}  // namespace app
