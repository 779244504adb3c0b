#include "tools/synth/clips.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/synth/recipes.h"

namespace synth {

namespace {

constexpr std::array kClips = {
    ClipRecipe{"gameplay_music", ClipKind::kLoop, RenderGameplayMusic},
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
    const double v = std::clamp(std::round(double(s.samples[i]) * 32767.0), -32768.0, 32767.0);
    wav.samples[i] = int16_t(v);
  }
  return wav;
}

WavData RenderClip(const ClipRecipe& recipe) {
  return ToWav(recipe.render());
}

bool WriteAllClips(const std::string& dir, std::string* error) {
  for (const ClipRecipe& c : kClips)
    if (!WriteWav(dir + "/" + std::string(c.name) + ".wav", RenderClip(c), error)) return false;
  return true;
}

}  // namespace synth
