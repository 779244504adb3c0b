// Asset paths of the shell's pictures, in one table so a renamed file is one edit.
#pragma once

namespace game::art {

inline constexpr const char* kSplashBackground = "art/shell/splash/background.svg";
inline constexpr const char* kLogo = "art/shell/splash/logo.svg";
inline constexpr const char* kProgressFrame = "art/shell/splash/progress_frame.svg";
inline constexpr const char* kProgressFill = "art/shell/splash/progress_fill.svg";

inline constexpr const char* kHomeBackground = "art/shell/home/background.svg";
inline constexpr const char* kPlayButton = "art/shell/home/play_button.svg";
inline constexpr const char* kSoundButton = "art/shell/home/sound_button.svg";
inline constexpr const char* kSoundOff = "art/shell/home/sound_off.svg";
inline constexpr const char* kTitlePlate = "art/shell/home/title_plate.svg";
// 800 x 760: the stall's balloons, jars and candies, over the background's middle 800 (its
// centre 300 below the background's), so that they stay whole on every screen shape.
inline constexpr const char* kHomeGoodies = "art/shell/home/goodies.svg";

inline constexpr const char* kDrapeLeft = "art/shell/curtain/drape_left.svg";
inline constexpr const char* kDrapeRight = "art/shell/curtain/drape_right.svg";
inline constexpr const char* kCurtainEmblem = "art/shell/curtain/emblem.svg";

inline constexpr const char* kButtonBase = "art/shell/common/button_base.svg";
inline constexpr const char* kHomeIcon = "art/shell/common/icon_home.svg";
inline constexpr const char* kBackIcon = "art/shell/common/icon_back.svg";
inline constexpr const char* kNextIcon = "art/shell/common/icon_next.svg";
inline constexpr const char* kReplayIcon = "art/shell/common/icon_replay.svg";

}  // namespace game::art
