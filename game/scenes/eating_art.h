// Asset paths of the eating scene's and the pop-ups' pictures.
#pragma once

namespace game::art {

// Loaded as a square texture, eating::kBiteSize a side, and kept in BiteTex, where the scene's
// other pictures are shown as images or sprites.
inline constexpr const char* kBite = "art/eating/bite.svg";
// The particle system's sprite, drawn small: 26 to 52 canvas units.
inline constexpr const char* kCrumb = "art/eating/crumb.svg";
inline constexpr const char* kWrapping = "art/eating/wrapping.svg";
inline constexpr const char* kTapToEat = "art/eating/tap_to_eat.svg";
// Laid out 80 wide by 900 high before the close-up scaling, so the art has to suit that narrow
// shape.
inline constexpr const char* kPlainStick = "art/eating/stick.svg";

inline constexpr const char* kPopUpPanel = "art/ui/popup_panel.svg";
inline constexpr const char* kCloseIcon = "art/ui/icon_close.svg";
inline constexpr const char* kGateCard = "art/ui/gate_card.svg";
inline constexpr const char* kParentsCard = "art/ui/parents_card.svg";
inline constexpr const char* kGateKey = "art/ui/key.svg";
inline constexpr const char* kSwitchOn = "art/ui/switch_on.svg";
inline constexpr const char* kSwitchOff = "art/ui/switch_off.svg";
inline constexpr const char* kPillButton = "art/ui/pill_button.svg";
inline constexpr const char* kThumbFrame = "art/ui/thumb_frame.svg";
inline constexpr const char* kCardCover = "art/ui/card_cover.svg";
inline constexpr const char* kPrivacyButton = "art/ui/privacy_button.svg";

}  // namespace game::art
