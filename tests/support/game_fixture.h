// A fixture for scenario tests of the real game: each test is a fresh launch with an engine of
// its own, so the state the game keeps between scenes starts as a new process would have it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_system.h"
#include "game/shell/game_data.h"
#include "game/shell/level_transition.h"
#include "game/ui/escape_button_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/sound_manager.h"
#include "tests/support/harness.h"

namespace testing_support {

class GameTest : public ::testing::Test {
 protected:
  // Launches the game; with a scene name, starts there (the first scene's services are made
  // first, as they would be on the way there).
  void Launch(HarnessDef def = {}) {
    h.reset();  // one app at a time: each owns the platform while it lives
    h = Harness::Game(def);
  }
  engine::Engine& e() { return h->engine(); }
  engine::AudioSystem& audio() { return *e().GetSystem<engine::AudioSystem>(); }
  // How many times a sound started since the last ClearStarted.
  int Started(std::string_view object) {
    int n = 0;
    for (auto& s : audio().started())
      if (s.object == object) ++n;
    return n;
  }
  // Runs the start-up chain to the home screen.
  void ToHome() {
    ASSERT_TRUE(h->StepUntilScene("HomeScene", 10));
    h->StepSeconds(1.1);  // the curtain has opened and taps work again
  }
  std::unique_ptr<Harness> h;
};

}  // namespace testing_support
