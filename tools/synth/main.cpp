// candy-synth OUTPUT_DIR [NAME...]
// Writes every clip of the game into OUTPUT_DIR as <name>.ogg. The build passes the names it
// expects; the tool refuses to run when that list and its recipes differ, so a clip added on
// one side only fails the build instead of going missing at run time.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tools/synth/clips.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: candy-synth OUTPUT_DIR [NAME...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (argc > 2) {
    std::set<std::string> expected(argv + 2, argv + argc), known;
    for (const auto& c : synth::AllClips()) known.emplace(c.name);
    bool same = true;
    for (const auto& n : expected)
      if (!known.count(n)) {
        std::fprintf(stderr, "synth: the build asks for '%s', which has no recipe in clips.cpp\n",
                     n.c_str());
        same = false;
      }
    for (const auto& n : known)
      if (!expected.count(n)) {
        std::fprintf(stderr, "synth: recipe '%s' is not listed in tools/synth/CMakeLists.txt\n",
                     n.c_str());
        same = false;
      }
    if (!same) return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  if (!synth::WriteAllClips(dir, &error)) {
    std::fprintf(stderr, "synth: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
