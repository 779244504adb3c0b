// From the narrowest phone (9:21) to a tablet (3:4) everything of the home screen that a child
// needs or looks at stays whole on screen: the title banner, the stall's goodies, the buttons.
#include <algorithm>
#include <array>
#include <string>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/game_fixture.h"

namespace {
using engine::Vec2;
using testing_support::GameTest;
using testing_support::ScreenBox;

class HomeFits : public GameTest {};

TEST_F(HomeFits, EverythingOnTheHomeScreenStaysWholeOnEveryScreenShape) {
  const char* const kKeyObjects[] = {"TitlePlate", "Title",       "Goodies",
                                     "ButtonPlay", "ButtonSound", "ButtonPrivacy"};
  for (auto [width, height] :
       {std::pair{540, 1260}, std::pair{1080, 1920}, std::pair{1200, 1920}, std::pair{900, 1200}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Launch({.width = width, .height = height});
    ToHome();
    // Over a whole bob of the banner and a pulse of the Play button.
    for (int look = 0; look < 6; ++look) {
      for (const char* name : kKeyObjects) {
        const auto box = ScreenBox(h->Require(name));
        EXPECT_TRUE(box[0] >= 0 && box[1] >= 0 && box[2] <= float(width) && box[3] <= float(height))
            << name << " at " << box[0] << "," << box[1] << " - " << box[2] << "," << box[3];
      }
      h->StepSeconds(0.5);
    }
  }
}

}  // namespace
