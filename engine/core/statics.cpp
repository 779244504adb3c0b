#include "engine/core/statics.h"

#include <vector>

namespace engine {
namespace {

// Built on first use: registrations run during static initialization, in any order of files.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

StaticReset::StaticReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
}

void ResetStatics() {
  for (auto& reset : Resets()) reset();
}

int StaticResetCount() {
  return static_cast<int>(Resets().size());
}

}  // namespace engine
