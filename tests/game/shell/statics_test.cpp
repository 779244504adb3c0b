/*
 * Dirties the game's static values, makes one engine::ResetStatics() call and compares each with
 * its start value. No engine is launched, so the result rests on that call alone. A new static
 * needs both a line before the call and one after it, or a missing reset goes unnoticed here.
 */
#include <gtest/gtest.h>

#include "engine/core/statics.h"
#include "game/decorating/decoration.h"
#include "game/shell/game_data.h"
#include "game/shell/level_transition.h"
#include "game/ui/escape_button_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/sound_manager.h"
#include "game/workshop/cotton_stick.h"

namespace {

// Every process-wide value the game keeps returns to its start value when a test launches the
// game again, through its own registration.
TEST(GameStatics, EachReturnsToItsStartValue) {
  using game::GameData;
  GameData::SelectedShape = 3;
  GameData::SelectedStick = 7;
  GameData::SelectedFlavor = 4;
  game::LevelTransition::nextLevelName = "Gameplay";
  // These start at 1 and the flags below at true, so they are dirtied with 0 and false: writing
  // the start value would let the checks pass without any reset.
  game::SoundManager::soundOn = 0;
  game::SoundManager::musicOn = 0;
  game::CottonStick::bEnableDrag = false;
  game::Decoration::bEnableDrag = false;
  game::MenuManager::activeMenu = "EndMenu";
  game::MenuManager::bFirstLoadMainScene = false;
  game::EscapeButtonManager::EscapeButonFunctionStack = {"ExitGame", "ClosePopUpMenuEsc*Pause"};

  engine::ResetStatics();
  EXPECT_EQ(GameData::SelectedShape, 0);
  EXPECT_EQ(GameData::SelectedStick, 0);
  EXPECT_EQ(GameData::SelectedFlavor, 0);
  EXPECT_EQ(game::LevelTransition::nextLevelName, "");
  EXPECT_EQ(game::SoundManager::soundOn, 1);
  EXPECT_EQ(game::SoundManager::musicOn, 1);
  EXPECT_TRUE(game::CottonStick::bEnableDrag);
  EXPECT_TRUE(game::Decoration::bEnableDrag);
  EXPECT_EQ(game::MenuManager::activeMenu, "");
  EXPECT_TRUE(game::MenuManager::bFirstLoadMainScene);
  EXPECT_TRUE(game::EscapeButtonManager::EscapeButonFunctionStack.empty());
}

}  // namespace
