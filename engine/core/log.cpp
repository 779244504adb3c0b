/*
 * Sends log lines to one replaceable sink, or to stderr while none is set. Log adds the module
 * prefix and hands over to LogPlain, which picks the destination; Fatal bypasses the sink.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

void Log(std::string_view module, std::string_view message) {
  std::string line;
  line.reserve(module.size() + message.size() + 2);
  line.append(module).append(": ").append(message);
  LogPlain(line);
}

void LogPlain(std::string_view line) {
  if (auto& sink = Sink()) {
    sink(line);
    return;
  }
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink SetLogSink(LogSink sink) {
  LogSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void Fatal(std::string_view module, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(module.size()), module.data(),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
