/*
 * Holds the fixed table of clip recipes and turns each one into a file. A recipe's render function
 * gives a float signal, ToWav makes it 16-bit samples, and EncodeClip passes those to the Ogg
 * encoder with a serial hashed from the clip's name. WriteAllClips does this for the whole table,
 * while lookups hand out views of the same constant table.
 */
#include "tools/synth/clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "tools/synth/ogg_file.h"
#include "tools/synth/recipes.h"

namespace synth {

namespace {

// An entry that gives no quality gets the default from ClipRecipe. The order here is the order in
// which files are written.
constexpr std::array kClips = {
    ClipRecipe{"gameplay_music", ClipKind::kLoop, RenderGameplayMusic, kMusicOggQuality},
    ClipRecipe{"button_click", ClipKind::kEffect, RenderButtonClick},
    ClipRecipe{"popup_show", ClipKind::kEffect, RenderPopUpShow},
    ClipRecipe{"popup_hide", ClipKind::kEffect, RenderPopUpHide},
    ClipRecipe{"select_stick", ClipKind::kEffect, RenderSelectStick},
    ClipRecipe{"select_flavor", ClipKind::kEffect, RenderSelectFlavor},
    ClipRecipe{"select_decoration", ClipKind::kEffect, RenderSelectDecoration},
    ClipRecipe{"show_shelf", ClipKind::kEffect, RenderShowShelf},
    ClipRecipe{"menu_hide", ClipKind::kEffect, RenderMenuHide},
    ClipRecipe{"cotton_machine", ClipKind::kLoop, RenderCottonMachine},
    ClipRecipe{"eating_completed", ClipKind::kEffect, RenderEatingCompleted},
    ClipRecipe{"insert_sugar", ClipKind::kEffect, RenderInsertSugar},
    ClipRecipe{"bite", ClipKind::kEffect, RenderBite},
    ClipRecipe{"machine_on", ClipKind::kEffect, RenderMachineOn},
    ClipRecipe{"cotton_done", ClipKind::kEffect, RenderCottonDone},
    ClipRecipe{"coins", ClipKind::kEffect, RenderCoins},
    ClipRecipe{"unlocked_decoration", ClipKind::kEffect, RenderUnlockedDecoration},
    ClipRecipe{"show_decoration_menu", ClipKind::kEffect, RenderShowDecorationMenu},
    ClipRecipe{"hide_decoration_menu", ClipKind::kEffect, RenderHideDecorationMenu},
};

}  // namespace

std::span<const ClipRecipe> AllClips() {
  return kClips;
}

const ClipRecipe* FindClip(std::string_view name) {
  // The pointer leads into the constant table, so it stays valid and the caller must not free it.
  for (const ClipRecipe& c : kClips)
    if (c.name == name) return &c;
  return nullptr;
}

WavData ToWav(const Signal& s) {
  WavData wav;
  wav.channels = s.channels;
  wav.sampleRate = kSampleRate;
  wav.samples.resize(s.samples.size());
  for (size_t i = 0; i < s.samples.size(); ++i) {
    // Full scale 1.0 becomes 32767 and 0.5 becomes 16384. An overshoot such as -1.1 is held at
    // -32768, since casting an out-of-range double to int16_t is undefined.
    const double v = std::clamp(std::round(double(s.samples[i]) * 32767.0), -32768.0, 32767.0);
    wav.samples[i] = int16_t(v);
  }
  return wav;
}

WavData RenderClip(const ClipRecipe& recipe) {
  return ToWav(recipe.render());
}

bool EncodeClip(const ClipRecipe& recipe, std::string* file, std::string* error) {
  uint32_t serial = 2166136261u;  // FNV-1a of the name
  // The cast to uint8_t gives the same hash whether char is signed or not; the multiplication
  // wraps modulo 2^32.
  for (char ch : recipe.name) serial = (serial ^ uint8_t(ch)) * 16777619u;
  std::string why;
  if (EncodeOgg(RenderClip(recipe), serial, recipe.quality, file, &why)) return true;
  if (error) *error = std::string(recipe.name) + ": " + why;
  return false;
}

bool WriteAllClips(const std::string& dir, std::string* error) {
  for (const ClipRecipe& c : kClips) {
    std::string file;
    // The first failure ends the run; files already written stay in place.
    if (!EncodeClip(c, &file, error)) return false;
    const std::string path = dir + "/" + std::string(c.name) + ".ogg";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), std::streamsize(file.size()));
    // A failed open is caught here too, because writing to a failed stream does nothing.
    if (!out) {
      if (error) *error = "cannot write " + path;
      return false;
    }
    // The clip as an older build wrote it would be listed and shipped beside the new file.
    std::error_code ec;
    std::filesystem::remove(dir + "/" + std::string(c.name) + ".wav", ec);
  }
  return true;
}

}  // namespace synth
