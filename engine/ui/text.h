// Text: a line (or wrapped lines) of lettering in the game's font, inside its UI piece.
//
//   auto& t = obj.AddComponent<engine::Text>();
//   t.SetText("3");
//   t.fontSize = 96;                           // canvas units
//   t.SetColor(engine::Color::Hex(0x7a4fa0));
//   t.alignment = engine::TextAlign::Center;
//
// The font is Quicksand Bold from the Debian package fonts-quicksand; lettering is drawn at
// the pixel size it has on this screen and remade only when the text or that size changes.
// Text takes no pointer hits unless raycastTarget is set again.
#pragma once

#include <string>

#include "engine/render/graphic.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  void SetText(std::string s) { text_ = std::move(s); }
  float fontSize = 64;  // canvas units (letter height)
  TextAlign alignment = TextAlign::Center;
  bool wrap = true;  // wrap at the rectangle's width

  Vec2 size() const;
  void SetSize(Vec2 size);

  void Draw(DrawContext& ctx) override;
  bool HitTest(Vec2 worldPoint) const override;

 private:
  std::string text_;
  Vec2 ownSize_{400, 100};
  TextureRef cache_;
  std::string cacheText_;
  int cachePx_ = 0;
  int cacheWrap_ = 0;
};

}  // namespace engine
