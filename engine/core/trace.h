// The trace: what happened in a run, one JSON object per line, flushed as it goes, so a tool or
// a test can follow the whole road of a play without looking at pixels. Every line carries
// "t" (game seconds, 3 decimals), "frame" and "event", then the event's own fields:
//
//   {"t":12.350,"frame":741,"event":"phase","value":2}
//
// When no file is open and no sink is set, Emit returns at once; callers that build costly
// fields test Trace::enabled() first.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One field of a trace line. Strings are copied into the line; numbers keep their type.
struct TraceField {
  using Value = std::variant<int64_t, double, bool, std::string>;
  TraceField(std::string_view k, int v) : key(k), value(int64_t{v}) {}
  TraceField(std::string_view k, int64_t v) : key(k), value(v) {}
  TraceField(std::string_view k, uint64_t v) : key(k), value(static_cast<int64_t>(v)) {}
  TraceField(std::string_view k, float v) : key(k), value(double{v}) {}
  TraceField(std::string_view k, double v) : key(k), value(v) {}
  TraceField(std::string_view k, bool v) : key(k), value(v) {}
  TraceField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
  TraceField(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
  TraceField(std::string_view k, const std::string& v) : key(k), value(v) {}
  std::string_view key;
  Value value;
};

class Trace {
 public:
  // Where the lines go, one call a line with its newline: false when the line did not go
  // whole, and the trace then stops (the app opens a file that ends at its last whole line).
  using Output = std::function<bool(std::string_view line)>;
  static void Open(Output output);
  static void Close();
  static bool enabled();

  // Writes one line: {"t":..,"frame":..,"event":event, fields...}. Time and frame come from
  // the running engine (0 when none runs). Keys "t", "frame" and "event" are reserved.
  static void Emit(std::string_view event, std::initializer_list<TraceField> fields = {});

  // Tests: sees every line as written (without the newline), beside the file if one is open.
  // An empty function removes it. Returns the previous sink.
  using Sink = std::function<void(std::string_view line)>;
  static Sink SetSink(Sink sink);

  // The line Emit would write, for the given time and frame.
  static std::string Format(double t, uint64_t frame, std::string_view event,
                            std::initializer_list<TraceField> fields);
};

}  // namespace engine
