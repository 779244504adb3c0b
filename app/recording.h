// Recordings of a run's input, to play it back exactly: every input event with the frame that
// first read it, and what else decides the run (the seed, the frame time, the window, the first
// scene, the preferences at launch). A replay feeds the same events through the input queue,
// the path the robot and the monkey use, so it reaches the same scenes, trace and captures.
//
// The file is text, one item a line, ending with a check sum; a file of another build or one
// whose check sum does not match is refused. A recording is input from outside like the command
// line: its numbers pass the command line's checks, and only a regular file of a bounded size
// is read (never a link, a FIFO or a device, which could hold the launch or fill the memory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/input.h"

namespace app {

struct Recording {
  std::string build;
  uint64_t seed = 0;
  double step = 0;
  int width = 0;
  int height = 0;
  std::string scene;  // empty: the game's first scene
  bool hasPrefs = false;
  std::string prefs;  // the preferences file's bytes at launch
  // --reduced-motion and --easy-touch; a "choices" line only when one was given, so a
  // recording of a run without them reads as it always did.
  bool reducedMotion = false;
  bool easyTouch = false;
  // The first of the system's preferred languages that the game has ("" for none): the words
  // the run showed hang on it. A "language" line only when there is one.
  std::string systemLanguage;
  struct Item {
    uint64_t frame;
    engine::Input::Event event;
  };
  std::vector<Item> events;
  uint64_t frames = 0;  // the engine's frame count at the end of the run
  int cutBy = 0;        // the signal that cut the recorded run short; 0 when none did
  // What the captures held at the end: name and hash of the pixels.
  std::vector<std::pair<std::string, std::string>> captures;
};

// The largest recording read: about four million input events.
inline constexpr size_t kMaxRecordingBytes = size_t(128) << 20;
// Where a finger may be recorded: on the largest window, or dragged well past its edges.
inline constexpr double kMaxRecordedCoordinate = 8192;

// This build: a hash of the running program and the asset manifest.
std::string BuildId();
// The two capture textures' hashes ("none" for one not made).
std::vector<std::pair<std::string, std::string>> CaptureHashes();

// The check sum a recording's text ends with, of every byte before its "check" line.
std::string RecordingCheckSum(std::string_view text);

// Whether a recording may be written at `path`: nothing there yet, or a regular file (not a
// link, a folder or a device). "" when it may, else why not.
std::string RecordingPathProblem(const std::string& path);
// Writes the whole file beside `path` first and then puts it in place, so a run cut short while
// writing leaves the old file or the new one, never a part.
bool WriteRecording(const std::string& path, const Recording& r, std::string& error);
// Reads and checks a recording; a damaged file or one of another build is refused with the
// reason in `error`.
bool ReadRecording(const std::string& path, Recording& r, std::string& error);

}  // namespace app
