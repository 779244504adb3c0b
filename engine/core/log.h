// Log lines: plain text, one per call, with the module's prefix ("scene: ...").
// Tests may install a sink to see what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Writes "<module>: <message>" as one line to stderr (and to the sink, if any).
void Log(std::string_view module, std::string_view message);

// Replaces where log lines go; an empty function restores stderr. Returns the old sink.
using LogSink = std::function<void(std::string_view line)>;
LogSink SetLogSink(LogSink sink);

// A programmer's mistake: prints the cause and the fix, then aborts.
[[noreturn]] void Fatal(std::string_view module, std::string_view message);

}  // namespace engine
