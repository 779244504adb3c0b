// Recordings changed as someone who edits one would: a line replaced and the check sum made again.
#pragma once

#include <string>

#include "app/recording.h"

namespace testing_support {

// The line that starts with `prefix` becomes `with` (an empty `with` removes it), and the check
// sum is made again.
inline std::string EditRecording(const std::string& text, const std::string& prefix,
                                 const std::string& with) {
  std::string out;
  size_t from = 0;
  const std::string body = text.substr(0, text.rfind("check "));
  while (from < body.size()) {
    const size_t end = body.find('\n', from) + 1;
    const std::string line = body.substr(from, end - from);
    from = end;
    if (line.rfind(prefix, 0) == 0) {
      if (!with.empty()) out += with + "\n";
    } else {
      out += line;
    }
  }
  return out + "check " + app::RecordingCheckSum(out) + "\n";
}

}  // namespace testing_support
