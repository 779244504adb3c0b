// Asset paths of the eating scene's and the pop-ups' pictures.
#pragma once

namespace game::art {

inline constexpr const char* kBite = "art/eating/bite.svg";
inline constexpr const char* kCrumb = "art/eating/crumb.svg";
inline constexpr const char* kWrapping = "art/eating/wrapping.svg";
inline constexpr const char* kTapToEat = "art/eating/tap_to_eat.svg";
inline constexpr const char* kPlainStick = "art/eating/stick.svg";

inline constexpr const char* kPopUpPanel = "art/ui/popup_panel.svg";
inline constexpr const char* kCloseIcon = "art/ui/icon_close.svg";
inline constexpr const char* kHoldButton = "art/ui/hold_button.svg";
inline constexpr const char* kHoldRing = "art/ui/hold_ring.svg";
inline constexpr const char* kPrivacyButton = "art/ui/privacy_button.svg";

}  // namespace game::art
