// The sound manager's play rules and the music fade, on the live manager.
#include "engine/platform/preferences.h"
#include "engine/ui/image.h"
#include "game/scenes/shell_scenes.h"
#include "tests/support/game_fixture.h"

namespace {
using game::SoundManager;
using testing_support::GameTest;

// Each test starts from a launched game stepped once, so the manager found through Instance() is
// the live one with its music already playing. The tests then drive it directly and step the
// harness, because fades and delayed sounds advance only with game time. Results are read from the
// audio system's log of started sounds, the sources' own state and the stored preferences. The
// on/off switches are static, so they are reached without the instance.
class Sounds : public GameTest {
 protected:
  void SetUp() override {
    Launch();
    h->Step();
    sm = SoundManager::Instance();
    ASSERT_NE(sm, nullptr);
  }
  SoundManager* sm = nullptr;
};

TEST_F(Sounds, FirstRunTurnsEverythingOnAndStoresIt) {
  EXPECT_EQ(SoundManager::soundOn(), 1);
  EXPECT_EQ(SoundManager::musicOn(), 1);
  // The -1 fallback tells a missing key apart from a stored 0 or 1.
  EXPECT_EQ(e().GetSystem<engine::Preferences>()->GetInt("SoundOn", -1), 1);
  EXPECT_FALSE(sm->Bite->mute());
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
}

TEST_F(Sounds, PlayDoesNotRestartStopAndPlayDoesClickAlwaysDoes) {
  audio().ClearStarted();
  sm->Play_Sound(sm->CottonDone);
  h->StepSeconds(0.2);
  // Only 0.2 seconds in, the sound is still playing, so this call is ignored and the count stays
  // at 1.
  sm->Play_Sound(sm->CottonDone);
  EXPECT_EQ(Started("CottonDone"), 1);
  sm->StopAndPlay_Sound(sm->CottonDone);
  EXPECT_EQ(Started("CottonDone"), 2);
  sm->Play_ButtonClick();
  sm->Play_ButtonClick();
  EXPECT_EQ(Started("ButtonClick"), 2);
  SoundManager::soundOn() = 0;
  sm->StopAndPlay_Sound(sm->CottonDone);
  EXPECT_FALSE(sm->CottonDone->isPlaying()) << "with sound off it only stops";
  EXPECT_EQ(Started("CottonDone"), 2);
}

TEST_F(Sounds, MusicFadesTenStepsStopsOnTheEleventhAndKeepsItsVolume) {
  const float original = sm->originalMusicVolume();
  ASSERT_GT(original, 0.5f);
  // Starting from 1.0 makes each step 0.1, so index n of the list should hold 0.9 - 0.1n until
  // silence at index 9.
  sm->gameplayMusic->SetVolume(1.0f);
  sm->Stop_Music();  // first step at once
  std::vector<float> volumes{sm->gameplayMusic->volume()};
  // One reading from the immediate step plus ten from the loop gives the 11 required below; the
  // last is taken after the stop, when the volume is back.
  for (int i = 0; i < 10 && sm->gameplayMusic->isPlaying(); ++i) {
    h->Step();
    volumes.push_back(sm->gameplayMusic->volume());
  }
  ASSERT_GE(volumes.size(), 11u);
  EXPECT_NEAR(volumes[0], 0.9f, 1e-4);
  EXPECT_NEAR(volumes[9], 0.0f, 1e-4) << "silent on the 10th step";
  EXPECT_FALSE(sm->gameplayMusic->isPlaying()) << "stopped on the 11th";
  EXPECT_FLOAT_EQ(sm->gameplayMusic->volume(), original);
}

TEST_F(Sounds, PlayMusicDuringAFadeDoesNotRestartIt) {
  sm->Stop_Music();
  h->Step(3);
  sm->Play_Music();  // still playing, so nothing happens
  // With the immediate step and the 3 before, this passes the 11 a full fade needs.
  h->Step(12);
  EXPECT_FALSE(sm->gameplayMusic->isPlaying()) << "the fade still stops it";
  EXPECT_EQ(SoundManager::musicOn(), 1);
  sm->Play_Music();
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
}

TEST_F(Sounds, APromisedPopUpSoundPlaysEvenIfSoundGoesOff) {
  audio().ClearStarted();
  sm->Play_PopUpHide(0.4f);
  h->StepSeconds(0.2);
  SoundManager::soundOn() = 0;
  sm->MuteAllSounds();
  // The total of 0.45 seconds passes the 0.4 delay, so the sound starts after the switch went off,
  // but muted.
  h->StepSeconds(0.25);
  ASSERT_EQ(Started("PopUpHide"), 1);
  EXPECT_TRUE(audio().started().back().muted);
}

TEST_F(Sounds, InstanceIsLookedUpAgainAfterTheManagerIsGone) {
  // The Ref turns false once its object is destroyed, whereas the raw sm pointer would dangle and
  // must not be used after this.
  engine::Ref<SoundManager> first(sm);
  e().Destroy(sm->gameObject());
  h->Step();
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  game::scenes::BuildSoundManager(e());
  h->Step();
  EXPECT_NE(SoundManager::Instance(), nullptr);
  EXPECT_FALSE(first);
}

TEST_F(Sounds, SettingsPanelSwitchesEachOnItsOwn) {
  auto& panel = e().CreateObject("Settings");
  for (const char* name : {"SoundOnOff", "MusicOnOff"})
    e().CreateObject(name, &panel).AddComponent<engine::Image>();
  auto& settings = panel.AddComponent<game::SoundSettings>();
  // The image is the "off" mark: enabled means that switch is off.
  auto marker = [&](const char* n) {
    return e().Find(n)->GetComponent<engine::Image>()->enabled();
  };
  EXPECT_FALSE(marker("SoundOnOff"));
  settings.MusicOnOff();
  EXPECT_EQ(SoundManager::musicOn(), 0);
  EXPECT_EQ(SoundManager::soundOn(), 1);
  EXPECT_TRUE(marker("MusicOnOff"));
  settings.SoundOnOff();
  EXPECT_EQ(SoundManager::soundOn(), 0);
  EXPECT_TRUE(marker("SoundOnOff"));
  // A second Preferences opened on the same path shows the values reached the file, not just
  // memory.
  engine::Preferences stored(h->prefsPath());
  EXPECT_EQ(stored.GetInt("SoundOn", -1), 0);
  EXPECT_EQ(stored.GetInt("MusicOn", -1), 0);
}

}  // namespace
