/*
 * Builds one JSON line for each event and hands it to a sink, an output function, or both. The two
 * are kept in one process-wide state, and either is enough to turn tracing on. Emit takes time and
 * frame from the current engine, has Format build the line, then calls the sink before the output.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"

namespace engine {
namespace {

struct TraceState {
  Trace::Output file;
  Trace::Sink sink;
};

// Built on first use, so code running during static initialization can already reach it.
TraceState& State() {
  static TraceState state;
  return state;
}

void AppendEscaped(std::string& out, std::string_view s) {
  out.push_back('"');
  // unsigned char matters: where char is signed, UTF-8 bytes from 0x80 up would be negative, pass
  // the c < 0x20 test and be escaped. As it is, they go out unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void AppendNumber(std::string& out, double v) {
  // JSON has no NaN or infinity; a broken value is written as null rather than a broken line.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // Six significant digits: 0.25 stays 0.25, but 1234567.0 becomes 1.23457e+06. Integer fields do
  // not come through here and print in full.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  out += buf;
}

}  // namespace

void Trace::Open(Output output) {
  Close();
  State().file = std::move(output);
}

void Trace::Close() {
  State().file = nullptr;
}

bool Trace::enabled() {
  return State().file || State().sink;
}

Trace::Sink Trace::SetSink(Sink sink) {
  Sink old = std::move(State().sink);
  State().sink = std::move(sink);
  return old;
}

std::string Trace::Format(double t, uint64_t frame, std::string_view event,
                          std::initializer_list<TraceField> fields) {
  std::string line;
  line.reserve(64);
  char head[64];
  std::snprintf(head, sizeof head, "{\"t\":%.3f,\"frame\":%llu,\"event\":", t,
                static_cast<unsigned long long>(frame));
  line += head;
  AppendEscaped(line, event);
  for (const TraceField& f : fields) {
    line.push_back(',');
    AppendEscaped(line, f.key);
    line.push_back(':');
    std::visit(
        [&line](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, bool>)
            line += v ? "true" : "false";
          else if constexpr (std::is_same_v<V, int64_t>)
            line += std::to_string(v);
          else if constexpr (std::is_same_v<V, double>)
            AppendNumber(line, v);
          else
            AppendEscaped(line, v);
        },
        f.value);
  }
  line.push_back('}');
  return line;
}

void Trace::Emit(std::string_view event, std::initializer_list<TraceField> fields) {
  TraceState& s = State();
  if (!s.file && !s.sink) return;
  double t = 0;
  uint64_t frame = 0;
  if (Engine::HasCurrent()) {
    t = Engine::Current().time();
    frame = Engine::Current().frameCount();
  }
  std::string line = Format(t, frame, event, fields);
  if (s.sink) s.sink(line);
  if (s.file) {
    line.push_back('\n');
    // Written a line at a time, so a run that is killed still leaves every event before the
    // kill.
    if (!s.file(line)) {
      std::fprintf(stderr, "trace: a line could not be written; tracing stops\n");
      // Drops only the output, after its call has returned; a sink goes on receiving lines.
      Close();
    }
  }
}

}  // namespace engine
