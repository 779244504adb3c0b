// Listening by measuring: every clip the build synthesized is decoded from the Ogg Vorbis file in
// the asset folder, as the player hears it, and held to what a small child's ears and the sound
// manager need: there, in our format, within its length, never above -3 dBFS, free of DC, free
// of clicks at its ends or its loop seam, mellow, no coding noise to hear against the render,
// exactly the render's length, and the music under the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "tools/synth/clips.h"
#include "tools/synth/ogg_file.h"
#include "tools/synth/wav_file.h"

namespace {

enum class Kind { kEffect, kLoop };

struct ExpectedClip {
  const char* name;
  Kind kind;
  double minSeconds;
  double maxSeconds;
};

// What the game needs of each clip, written down independently of the recipes.
const ExpectedClip kExpected[] = {
    {"gameplay_music", Kind::kLoop, 30.0, 120.0},
    {"cotton_machine", Kind::kLoop, 1.0, 10.0},
    {"button_click", Kind::kEffect, 0.1, 0.3},  // pressed constantly: must be over at once
    {"bite", Kind::kEffect, 0.1, 0.5},          // restarted on every bite
    {"popup_show", Kind::kEffect, 0.1, 1.0},
    {"popup_hide", Kind::kEffect, 0.1, 1.0},
    {"select_stick", Kind::kEffect, 0.1, 2.5},
    {"select_flavor", Kind::kEffect, 0.1, 2.5},
    {"select_decoration", Kind::kEffect, 0.1, 2.5},
    {"show_shelf", Kind::kEffect, 0.1, 2.5},
    {"menu_hide", Kind::kEffect, 0.1, 2.5},
    {"eating_completed", Kind::kEffect, 0.5, 2.5},
    {"insert_sugar", Kind::kEffect, 0.1, 2.5},
    {"machine_on", Kind::kEffect, 0.1, 2.5},
    {"cotton_done", Kind::kEffect, 0.5, 2.5},
    {"coins", Kind::kEffect, 0.1, 2.5},
    {"unlocked_decoration", Kind::kEffect, 0.1, 2.5},
    {"show_decoration_menu", Kind::kEffect, 0.1, 2.5},
    {"hide_decoration_menu", Kind::kEffect, 0.1, 2.5},
};

std::string PathOf(const std::string& name) {
  return std::string(CANDY_ASSET_DIR) + "/sounds/" + name + ".ogg";
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each file is decoded once for the whole program.
const synth::WavData& Load(const std::string& name, std::string* error = nullptr) {
  static std::map<std::string, synth::WavData> cache;
  static std::map<std::string, std::string> errors;
  if (!cache.count(name)) {
    synth::WavData wav;
    std::string why;
    if (!synth::ReadOgg(PathOf(name), &wav, &why)) wav.samples.clear();
    cache[name] = wav;
    errors[name] = why;
  }
  if (error) *error = errors[name];
  return cache[name];
}

// A fresh render of the recipe, made once; empty when there is no recipe of that name.
const synth::WavData& Render(const std::string& name) {
  static std::map<std::string, synth::WavData> cache;
  if (!cache.count(name)) {
    const synth::ClipRecipe* recipe = synth::FindClip(name);
    cache[name] = recipe ? synth::RenderClip(*recipe) : synth::WavData{};
  }
  return cache[name];
}

double Peak(const synth::WavData& w) {
  int peak = 0;
  for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
  return peak / 32768.0;
}

double Db(double level) {
  return 20.0 * std::log10(std::max(level, 1e-9));
}

double Rms(const synth::WavData& w, size_t firstFrame, size_t frames) {
  double sum = 0.0;
  for (size_t f = firstFrame; f < firstFrame + frames; ++f)
    for (int ch = 0; ch < w.channels; ++ch) sum += w.At(f, ch) * w.At(f, ch);
  return std::sqrt(sum / double(frames * size_t(w.channels)));
}

// The loudest stretch of `seconds`: how loud an effect is while it sounds, not averaged with
// the silence it rings out into.
double LoudestRms(const synth::WavData& w, double seconds) {
  const size_t window = std::min(w.Frames(), size_t(seconds * w.sampleRate));
  double best = 0.0;
  for (size_t at = 0; at + window <= w.Frames(); at += window / 4 + 1)
    best = std::max(best, Rms(w, at, window));
  return best;
}

double PeakOf(const synth::WavData& w, size_t firstFrame, size_t frames) {
  double peak = 0.0;
  for (size_t f = firstFrame; f < firstFrame + frames; ++f)
    for (int ch = 0; ch < w.channels; ++ch) peak = std::max(peak, std::fabs(w.At(f, ch)));
  return peak;
}

// |values| at the given fraction of the way up their sorted order.
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[size_t(fraction * double(values.size() - 1))];
}

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Share of the energy above `hz`, from Hann-windowed spectra of up to 16 stretches spread over
// the clip (channels mixed down).
double EnergyAbove(const synth::WavData& w, double hz) {
  const size_t n = 2048;
  if (w.Frames() < n) return 0.0;
  const size_t windows = std::min<size_t>(16, w.Frames() / n);
  const size_t firstHighBin = size_t(hz / w.sampleRate * n);
  double high = 0.0, total = 0.0;
  for (size_t k = 0; k < windows; ++k) {
    const size_t at = (w.Frames() - n) * k / std::max<size_t>(windows - 1, 1);
    std::vector<std::complex<double>> spectrum(n);
    for (size_t i = 0; i < n; ++i) {
      double mono = 0.0;
      for (int ch = 0; ch < w.channels; ++ch) mono += w.At(at + i, ch);
      spectrum[i] = mono * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n)));
    }
    Fft(spectrum);
    for (size_t b = 1; b < n / 2; ++b) {
      const double e = std::norm(spectrum[b]);
      total += e;
      if (b >= firstHighBin) high += e;
    }
  }
  return total > 0.0 ? high / total : 0.0;
}

// Levels in dB of the third-octave bands from 45 Hz to 16 kHz of the Hann-windowed 2048 frames
// from `at` (channels mixed down), and the stretch's RMS in dBFS.
std::vector<double> ThirdOctaveLevels(const synth::WavData& w, size_t at, double* rmsDb) {
  const size_t n = 2048;
  std::vector<std::complex<double>> spectrum(n);
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double mono = 0.0;
    for (int ch = 0; ch < w.channels; ++ch) mono += w.At(at + i, ch) / w.channels;
    sum += mono * mono;
    spectrum[i] = mono * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n)));
  }
  *rmsDb = Db(std::sqrt(sum / double(n)));
  Fft(spectrum);
  std::vector<double> levels;
  const double third = std::pow(2.0, 1.0 / 3.0);
  for (double lo = 44.7; lo < 16000.0; lo *= third) {
    double e = 1e-20;
    for (size_t b = size_t(lo / w.sampleRate * n); b < size_t(lo * third / w.sampleRate * n); ++b)
      e += std::norm(spectrum[b]);
    levels.push_back(10.0 * std::log10(e));
  }
  return levels;
}

std::vector<ExpectedClip> OfKind(Kind kind) {
  std::vector<ExpectedClip> out;
  for (const ExpectedClip& e : kExpected)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::string NameOf(const ::testing::TestParamInfo<ExpectedClip>& info) {
  return info.param.name;
}

class SoundClip : public ::testing::TestWithParam<ExpectedClip> {
 protected:
  void SetUp() override {
    std::string error;
    wav_ = &Load(GetParam().name, &error);
    ASSERT_FALSE(wav_->samples.empty()) << error;
  }
  const synth::WavData& Wav() const { return *wav_; }

 private:
  const synth::WavData* wav_ = nullptr;
};
class EffectClip : public SoundClip {};
class LoopClip : public SoundClip {};

TEST_P(SoundClip, ReadsAsOurFormat) {
  EXPECT_EQ(Wav().sampleRate, 44100);
  EXPECT_EQ(Wav().bitsPerSample, 16);
  EXPECT_TRUE(Wav().channels == 1 || Wav().channels == 2) << Wav().channels << " channels";
}

TEST_P(SoundClip, LengthWithinLimits) {
  EXPECT_GE(Wav().Seconds(), GetParam().minSeconds);
  EXPECT_LE(Wav().Seconds(), GetParam().maxSeconds);
}

TEST_P(SoundClip, PeaksAtMostMinus3dB) {
  EXPECT_LE(Db(Peak(Wav())), -3.0);
  EXPECT_GE(Db(Peak(Wav())), -20.0) << "nearly silent";
}

TEST_P(SoundClip, HasNoDcOffset) {
  const synth::WavData& w = Wav();
  for (int ch = 0; ch < w.channels; ++ch) {
    double mean = 0.0;
    for (size_t f = 0; f < w.Frames(); ++f) mean += w.At(f, ch);
    EXPECT_LT(std::fabs(mean / double(w.Frames())), 1e-3) << "channel " << ch;
  }
}

TEST_P(SoundClip, HasNoHarshHighs) {
  EXPECT_LT(EnergyAbove(Wav(), 8000.0), 0.01);
  EXPECT_LT(EnergyAbove(Wav(), 5000.0), 0.05);
}

TEST_P(SoundClip, FileIsWhatTheSynthesizerRenders) {
  // Same bytes from a fresh render and encoding: the recipes and the encoder are deterministic,
  // so builds are reproducible and the asset manifest's hashes stay put.
  const synth::ClipRecipe* recipe = synth::FindClip(GetParam().name);
  ASSERT_NE(recipe, nullptr);
  EXPECT_EQ(recipe->kind == synth::ClipKind::kLoop, GetParam().kind == Kind::kLoop);
  std::string file, error;
  ASSERT_TRUE(synth::EncodeClip(*recipe, &file, &error)) << error;
  EXPECT_TRUE(file == FileBytes(PathOf(GetParam().name)));
}

TEST_P(SoundClip, DecodesToTheRenderWithoutAudibleCodingNoise) {
  const synth::WavData& render = Render(GetParam().name);
  const synth::WavData& heard = Wav();
  ASSERT_EQ(heard.channels, render.channels);
  ASSERT_EQ(heard.Frames(), render.Frames()) << "the codec's padding is not trimmed";
  // Where the clip sounds, coding noise shows as band levels that moved (about 1 dB is the
  // smallest change one hears); where it is silent, as hiss.
  std::vector<double> moved;
  double loudestSilence = -200.0;
  for (size_t at = 0; at + 2048 <= render.Frames(); at += 1024) {
    double renderDb = 0.0, heardDb = 0.0;
    const std::vector<double> want = ThirdOctaveLevels(render, at, &renderDb);
    const std::vector<double> got = ThirdOctaveLevels(heard, at, &heardDb);
    if (renderDb < -70.0) {
      loudestSilence = std::max(loudestSilence, heardDb);
      continue;
    }
    const double top = *std::max_element(want.begin(), want.end());
    for (size_t b = 0; b < want.size(); ++b)
      if (want[b] > top - 40.0) moved.push_back(std::fabs(got[b] - want[b]));
  }
  ASSERT_FALSE(moved.empty());
  double mean = 0.0;
  for (double m : moved) mean += m / double(moved.size());
  EXPECT_LE(mean, 1.0);
  EXPECT_LE(Percentile(moved, 0.9), 2.0);
  EXPECT_LE(loudestSilence, -65.0);
}

TEST_P(SoundClip, GameMeasuresTheRenderedLength) {
  // The game keeps time by each clip's length: it is the render's to the sample, as it was
  // when the sounds shipped uncompressed.
  engine::Engine e;
  auto& audio = e.AddSystem<engine::AudioSystem>(
      engine::AudioDef{.backend = engine::AudioBackendKind::Virtual});
  std::string why;
  auto clip = audio.ClipFromFile(GetParam().name, FileBytes(PathOf(GetParam().name)), &why);
  ASSERT_NE(clip, nullptr) << why;
  const synth::WavData& render = Render(GetParam().name);
  EXPECT_EQ(clip->length(), float(double(render.Frames()) / render.sampleRate));
}

TEST_P(EffectClip, StartsAndEndsInSilence) {
  const synth::WavData& w = Wav();
  const double peak = Peak(w);
  const size_t ms = size_t(w.sampleRate / 1000);
  // A click is a jump from silence: the first and last samples are (nearly) zero, and the
  // level ramps up over the first millisecond and has died down over the last five.
  EXPECT_LE(PeakOf(w, 0, 1), 0.01 * peak);
  EXPECT_LE(PeakOf(w, w.Frames() - 1, 1), 0.01 * peak);
  EXPECT_LE(PeakOf(w, 0, ms), 0.15 * peak);
  EXPECT_LE(PeakOf(w, w.Frames() - 5 * ms, 5 * ms), 0.1 * peak);
}

TEST_P(LoopClip, SeamIsAnOrdinaryStep) {
  const synth::WavData& w = Wav();
  const size_t n = w.Frames();
  for (int ch = 0; ch < w.channels; ++ch) {
    auto x = [&](size_t f) { return w.At(f % n, ch); };
    std::vector<double> steps, bends;
    for (size_t f = 0; f + 2 < n; ++f) {
      steps.push_back(std::fabs(x(f + 1) - x(f)));
      bends.push_back(std::fabs(x(f + 2) - 2 * x(f + 1) + x(f)));
    }
    // Across the seam both the value and the slope carry on as they do inside the clip.
    const double seamStep = std::fabs(x(0) - x(n - 1));
    const double seamBend =
        std::max(std::fabs(x(0) - 2 * x(n - 1) + x(n - 2)), std::fabs(x(1) - 2 * x(0) + x(n - 1)));
    EXPECT_LE(seamStep, Percentile(steps, 0.99)) << "channel " << ch;
    EXPECT_LE(seamBend, Percentile(bends, 0.99)) << "channel " << ch;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryClip, SoundClip, ::testing::ValuesIn(kExpected), NameOf);
INSTANTIATE_TEST_SUITE_P(EveryEffect, EffectClip, ::testing::ValuesIn(OfKind(Kind::kEffect)),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(EveryLoop, LoopClip, ::testing::ValuesIn(OfKind(Kind::kLoop)), NameOf);

TEST(SoundClips, EveryRecipeIsExpected) {
  for (const synth::ClipRecipe& r : synth::AllClips()) {
    const bool listed = std::any_of(std::begin(kExpected), std::end(kExpected),
                                    [&](const ExpectedClip& e) { return r.name == e.name; });
    EXPECT_TRUE(listed) << r.name << " has no limits here";
  }
}

TEST(SoundClips, MusicSitsUnderEveryEffect) {
  const synth::WavData& music = Load("gameplay_music");
  ASSERT_FALSE(music.samples.empty());
  EXPECT_LE(Db(Peak(music)), -6.0);
  const double musicRms = Db(Rms(music, 0, music.Frames()));
  for (const ExpectedClip& e : kExpected) {
    if (std::string(e.name) == "gameplay_music" || Load(e.name).samples.empty()) continue;
    EXPECT_LE(musicRms, Db(LoudestRms(Load(e.name), 0.05)) - 6.0) << e.name;
  }
}

}  // namespace
