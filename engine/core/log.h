// Log lines: plain text, one per call. The engine's carry their module's prefix ("scene: ...");
// the game's own lines (LogPlain, Device::LogLine) are written as they stand. Both take the
// same path, so a test's sink sees them all, in order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Writes "<module>: <message>" as one line to stderr (and to the sink, if any).
void Log(std::string_view module, std::string_view message);

// Writes `line` as it stands, through the same sink.
void LogPlain(std::string_view line);

// Replaces where log lines go; an empty function restores stderr. Returns the old sink.
using LogSink = std::function<void(std::string_view line)>;
LogSink SetLogSink(LogSink sink);

// A programmer's mistake: prints the cause and the fix, then aborts.
[[noreturn]] void Fatal(std::string_view module, std::string_view message);

}  // namespace engine
