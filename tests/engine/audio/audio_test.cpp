// Audio sources as the sound manager uses them: play from the start, stop, restart, mute while
// playing and is-playing, kept by game time on the virtual backend; clips from WAV and OGG
// files; and the sound card's backend, where there is one (SDL's dummy driver in CI).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/assets.h"

namespace {
using engine::AudioBackendKind;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Engine;

// A mono 16-bit WAV file of `seconds` of a quiet square wave.
std::string Wav(float seconds, int rate = 8000) {
  const uint32_t samples = uint32_t(seconds * rate), data = samples * 2;
  std::string f;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) f += char(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    f += char(v & 0xff);
    f += char(v >> 8);
  };
  f += "RIFF";
  u32(36 + data);
  f += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f += "data";
  u32(data);
  for (uint32_t i = 0; i < samples; ++i) u16((i / 20) % 2 ? 0x0400 : 0xfc00);
  return f;
}

// The headers an OGG Vorbis file starts and ends with: an identification page at `rate` and a
// last page whose position is `samples`, with `middlePages` pages of 250 bytes between them.
std::string OggHeaders(uint32_t rate, uint64_t samples, int middlePages = 1) {
  auto page = [](uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p += '\0';
    p += '\2';
    for (int i = 0; i < 8; ++i) p += char(granule >> (8 * i));
    p += std::string(12, '\0');  // serial, sequence, checksum
    p += char(1);
    p += char(packet.size());
    return p + packet;
  };
  std::string id = "\x01vorbis";
  id += std::string(4, '\0');
  id += char(2);
  for (int i = 0; i < 4; ++i) id += char(rate >> (8 * i));
  id += std::string(15, '\0');
  std::string file = page(0, id);
  for (int i = 0; i < middlePages; ++i) file += page(samples / 2, std::string(250, 'x'));
  return file + page(samples, std::string(40, 'y'));
}

class VirtualAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(engine::EngineDef{.fixedFrameTime = 0.1});
    audio = &engine->AddSystem<AudioSystem>(engine::AudioDef{.backend = AudioBackendKind::Virtual});
    source = &engine->CreateObject("Bite").AddComponent<AudioSource>();
    source->SetClip(audio->SilentClip("bite", 1.0f));
  }
  // Runs frames for `seconds` of game time.
  void Wait(double seconds) {
    for (int i = 0; i < int(seconds / 0.1 + 0.5); ++i) engine->Frame();
  }

  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(VirtualAudio, PlaysForTheClipsLengthThenStops) {
  engine->Frame();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Wait(0.9);
  EXPECT_TRUE(source->isPlaying());
  Wait(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(VirtualAudio, PlayRestartsFromTheStartAndStopEndsAtOnce) {
  engine->Frame();
  source->Play();
  Wait(0.6);
  source->Play();  // restarted: a full second from here
  Wait(0.6);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(audio->started().size(), 3u);
  EXPECT_EQ(audio->started()[1].clip, "bite");
  EXPECT_EQ(audio->started()[1].object, "Bite");
}

TEST_F(VirtualAudio, MuteKeepsASoundPlayingSilently) {
  engine->Frame();
  source->Play();
  source->SetMute(true);
  Wait(0.5);
  EXPECT_TRUE(source->isPlaying());
  source->SetMute(false);
  EXPECT_TRUE(source->isPlaying());
  source->SetMute(true);
  source->Play();
  EXPECT_TRUE(audio->started().back().muted);
  EXPECT_FALSE(audio->started().front().muted);
}

TEST_F(VirtualAudio, LoopsUntilStoppedOrDisabled) {
  engine->Frame();
  source->SetLoop(true);
  source->Play();
  Wait(3.5);
  EXPECT_TRUE(source->isPlaying());
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // an inactive source does not play
  EXPECT_FALSE(source->isPlaying());
  source->gameObject().SetActive(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(VirtualAudio, WithoutAClipNothingPlays) {
  auto& empty = engine->CreateObject("Empty").AddComponent<AudioSource>();
  EXPECT_FALSE(empty.hasClip());
  empty.Play();
  EXPECT_FALSE(empty.isPlaying());
  EXPECT_TRUE(source->hasClip());
  source->Play();
  source->SetClip(nullptr);  // changing the clip stops the source
  EXPECT_FALSE(source->isPlaying());
}

// Sound files from the asset folder, on each backend: their lengths, and a missing one named.
class SoundFiles : public ::testing::TestWithParam<AudioBackendKind> {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("candy_audio_" + std::to_string(::getpid()) + "_" +
           std::to_string(GetParam() == AudioBackendKind::Device));
    std::filesystem::create_directories(dir / "sounds");
    std::ofstream(dir / "sounds" / "coins.wav", std::ios::binary) << Wav(0.5f);
    oldRoot = engine::AssetRoot();
    engine::SetAssetRoot(dir.string());
    // SDL's silent driver, unless the run chose one: the mixer path runs anywhere and a test
    // never sounds on a real speaker.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine = std::make_unique<Engine>(engine::EngineDef{.fixedFrameTime = 0.1});
    audio = &engine->AddSystem<AudioSystem>(engine::AudioDef{.backend = GetParam()});
    if (GetParam() == AudioBackendKind::Device && audio->isVirtual())
      GTEST_SKIP() << "SDL_mixer could not open the chosen audio driver";
  }
  void TearDown() override {
    engine.reset();
    engine::SetAssetRoot(oldRoot);
    (void)engine::TakeAssetError();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::string oldRoot;
  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;
};

TEST_P(SoundFiles, LoadsWavByNameAndNamesAMissingFile) {
  auto clip = audio->Sound("coins");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "coins");
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  EXPECT_EQ(audio->Sound("coins"), clip);  // loaded once

  std::vector<std::string> lines;
  auto old = engine::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(audio->Sound("no_such_sound"), nullptr);
  engine::SetLogSink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("sounds/no_such_sound.ogg"), std::string::npos) << lines[0];
  EXPECT_NE(engine::TakeAssetError().find("sounds/no_such_sound.ogg"), std::string::npos);
}

TEST_P(SoundFiles, OggLengthComesFromItsLastPageWhateverItsSize) {
  // The device backend reads only a file's head and tail when loading; the length is on the
  // last page, wherever that lies.
  const struct {
    const char* name;
    int middlePages;
  } cases[] = {
      {"short", 1},
      {"past_the_head", 400},       // ~100 KB: the tail overlaps the head
      {"past_head_and_tail", 800},  // ~200 KB: a gap between them
      {"coins", 1},                 // an OGG beside a WAV of the same name is the one played
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "sounds" / (std::string(c.name) + ".ogg"), std::ios::binary)
        << OggHeaders(22050, 22050 * 31 + 11025, c.middlePages);
    auto clip = audio->Sound(c.name);
    ASSERT_NE(clip, nullptr) << c.name << ": " << engine::TakeAssetError();
    EXPECT_EQ(clip->length(), 31.5f) << c.name;
  }
}

TEST_P(SoundFiles, PlaysLoopsAndMutesOnItsOwnChannel) {
  auto& a = engine->CreateObject("Music").AddComponent<AudioSource>();
  auto& b = engine->CreateObject("Click").AddComponent<AudioSource>();
  a.SetClip(audio->Sound("coins"));
  b.SetClip(audio->Sound("coins"));
  a.SetLoop(true);
  b.SetLoop(true);
  a.Play();
  b.Play();
  a.SetMute(true);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  b.Stop();
  EXPECT_FALSE(b.isPlaying());
  EXPECT_TRUE(a.isPlaying());  // each source has its own channel
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
}

TEST_P(SoundFiles, LongMusicStreamsBesideEffects) {
  // Past a megabyte a sound plays from its file as it goes; effects still play beside it.
  std::ofstream(dir / "sounds" / "music.wav", std::ios::binary) << Wav(70.0f);
  auto& music = engine->CreateObject("Music").AddComponent<AudioSource>();
  auto& click = engine->CreateObject("Click").AddComponent<AudioSource>();
  music.SetClip(audio->Sound("music"));
  click.SetClip(audio->Sound("coins"));
  ASSERT_NE(music.clip(), nullptr);
  EXPECT_NEAR(music.clip()->length(), 70.0f, 0.01f) << "the length comes from the headers";
  music.SetLoop(true);
  music.Play();
  click.Play();
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(click.isPlaying());
  music.SetVolume(0.3f);
  click.Stop();
  EXPECT_TRUE(music.isPlaying());
  music.Stop();
  EXPECT_FALSE(music.isPlaying());
  EXPECT_FALSE(engine::HasAssetError());
}

TEST_P(SoundFiles, AFileThatNoLongerDecodesIsNamedWhenFirstPlayed) {
  if (GetParam() == AudioBackendKind::Virtual) GTEST_SKIP() << "the virtual backend never decodes";
  // Headers that measure, samples in a format no decoder knows; Vorbis headers with no codec
  // setup behind them.
  std::string wav = Wav(0.5f);
  wav[20] = char(0x34);
  wav[21] = char(0x12);
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {{"broken_wav.wav", wav}, {"broken_ogg.ogg", OggHeaders(22050, 11025)}};
  for (const auto& c : cases) {
    std::ofstream(dir / "sounds" / c.file, std::ios::binary) << c.bytes;
    auto& s = engine->CreateObject("Broken").AddComponent<AudioSource>();
    s.SetClip(audio->Sound(std::string(c.file).substr(0, 10)));
    ASSERT_NE(s.clip(), nullptr) << c.file << ": only the headers are read when loading";
    EXPECT_FALSE(engine::HasAssetError()) << c.file;
    std::vector<std::string> lines;
    auto old = engine::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    s.Play();
    s.Play();
    engine::SetLogSink(old);
    EXPECT_FALSE(s.isPlaying()) << c.file;
    ASSERT_EQ(lines.size(), 1u) << c.file << ": named once, then silent";
    EXPECT_NE(lines[0].find(std::string("sounds/") + c.file), std::string::npos) << lines[0];
    EXPECT_NE(engine::TakeAssetError().find(std::string("sounds/") + c.file), std::string::npos);
  }
}

// On a page the music comes in a second package, after the game has started; the sounds made
// from it before then play once their file is here, as if it had been there all along.
TEST_P(SoundFiles, ASoundStillComingPlaysOnceItsFileIsHere) {
  struct Reset {
    ~Reset() { engine::SetAssetsComing(false); }
  } reset;
  const struct {
    const char* name;
    bool stopBefore;    // stopped while its file was on its way
    bool fileComes;     // the package holds it
    bool playingAfter;  // once the package is here
  } cases[] = {
      {"arrives", false, true, true},
      {"stopped_while_waiting", true, true, false},
      {"never_comes", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SetAssetsComing(true);
    auto& music = engine->CreateObject(c.name).AddComponent<AudioSource>();
    music.SetClip(audio->LoadClip(std::string("sounds/") + c.name + ".wav"));
    ASSERT_NE(music.clip(), nullptr);
    EXPECT_FALSE(engine::HasAssetError()) << "a file on its way is not missing";
    music.SetLoop(true);
    music.Play();
    EXPECT_TRUE(music.isPlaying()) << "asked for, it plays as soon as it can";
    engine->Frame();
    EXPECT_TRUE(music.isPlaying());
    if (c.stopBefore) music.Stop();
    if (c.fileComes)
      std::ofstream(dir / "sounds" / (std::string(c.name) + ".wav"), std::ios::binary)
          << Wav(20.0f);
    engine::SetAssetsComing(false);
    engine->Frame();
    EXPECT_EQ(music.isPlaying(), c.playingAfter);
    if (c.fileComes) {
      EXPECT_NEAR(music.clip()->length(), 20.0f, 0.01f) << "measured once it came";
      EXPECT_FALSE(engine::HasAssetError()) << engine::TakeAssetError();
    } else {
      EXPECT_NE(engine::TakeAssetError().find(std::string("sounds/") + c.name), std::string::npos);
    }
    music.Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(, SoundFiles,
                         ::testing::Values(AudioBackendKind::Virtual, AudioBackendKind::Device),
                         [](const auto& info) {
                           return info.param == AudioBackendKind::Device ? "Device" : "Virtual";
                         });

TEST(AudioClips, OggLengthComesFromItsHeaders) {
  Engine e;
  auto& audio = e.AddSystem<AudioSystem>(engine::AudioDef{.backend = AudioBackendKind::Virtual});
  auto clip = audio.ClipFromFile("music", OggHeaders(22050, 22050 * 31));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 31.0f, 1e-3f);
  std::string why;
  EXPECT_EQ(audio.ClipFromFile("junk", "not a sound", &why), nullptr);
  EXPECT_FALSE(why.empty());
}

TEST(AudioDevice, NoDeviceRunsSilentlyWithOneWarning) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::vector<std::string> lines;
  auto sink = engine::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  {
    Engine e(engine::EngineDef{.fixedFrameTime = 0.1});
    auto& audio = e.AddSystem<AudioSystem>();
    EXPECT_TRUE(audio.isVirtual());
    auto& s = e.CreateObject("Music").AddComponent<AudioSource>();
    s.SetClip(audio.SilentClip("music", 2));
    s.Play();
    EXPECT_TRUE(s.isPlaying());
  }
  engine::SetLogSink(sink);
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio: no audio device", 0), 0u) << lines[0];
}

}  // namespace

// Every sound the build makes decodes through the mixer, as the game decodes it when first
// played: a file that would fail there fails here, at build time. The length read from the
// file's head and tail when loading is the length of what the mixer decodes.
TEST(GameSounds, EveryOneDecodesOnTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  struct RootGuard {
    std::string old = engine::AssetRoot();
    ~RootGuard() { engine::SetAssetRoot(old); }
  } guard;
  engine::SetAssetRoot(CANDY_ASSET_DIR);
  {
    Engine e(engine::EngineDef{.fixedFrameTime = 0.1});
    auto& audio = e.AddSystem<AudioSystem>(engine::AudioDef{.backend = AudioBackendKind::Device});
    if (audio.isVirtual()) GTEST_SKIP() << "SDL_mixer could not open the chosen audio driver";
    int count = 0;
    for (const auto& f :
         std::filesystem::directory_iterator(std::string(CANDY_ASSET_DIR) + "/sounds")) {
      std::string name = f.path().filename().string();
      auto& s = e.CreateObject(name).AddComponent<AudioSource>();
      s.SetClip(audio.LoadClip("sounds/" + name));
      ASSERT_NE(s.clip(), nullptr) << name;
      std::string bytes, why;
      ASSERT_TRUE(engine::ReadAsset("sounds/" + name, bytes)) << name;
      auto decoded = audio.ClipFromFile(name, bytes, &why);
      ASSERT_NE(decoded, nullptr) << name << ": " << why;
      EXPECT_NEAR(s.clip()->length(), decoded->length(), 1e-3f) << name;
      s.Play();
      EXPECT_FALSE(engine::HasAssetError()) << engine::TakeAssetError();
      EXPECT_TRUE(s.isPlaying()) << name;
      s.Stop();
      ++count;
    }
    EXPECT_GE(count, 19);
  }
}
