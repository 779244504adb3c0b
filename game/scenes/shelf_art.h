// The candy shelf's pictures (drawn by tools/art/draw_shelf_art.py).
#pragma once

namespace game::art {

// Asset paths of the shelf's SVG pictures, held as compile-time constants, so that scene-building
// code names a picture by its constant and the path is written down once.
inline constexpr const char* kShelfButton = "art/shelf/shelf_button.svg";
inline constexpr const char* kShelfBookcase = "art/shelf/bookcase.svg";
inline constexpr const char* kShelfPlank = "art/shelf/plank.svg";
inline constexpr const char* kShelfFrame = "art/shelf/frame.svg";
inline constexpr const char* kShelfBigFrame = "art/shelf/big_frame.svg";
inline constexpr const char* kShelfEmptyJar = "art/shelf/empty_jar.svg";
inline constexpr const char* kShelfArrow = "art/shelf/arrow.svg";

}  // namespace game::art
