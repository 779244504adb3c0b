/*
 * Fills the values the game keeps between scenes under one Engine, lets that engine die, and reads
 * them all again under a second one. The accessors take no engine and return references, so the
 * two engines live one after the other and never together. Two weak pointers outlive the first
 * engine and tell whether its pictures were freed with it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/picture.h"
#include "engine/render/texture.h"
#include "game/decorating/decoration.h"
#include "game/eating/capture_cotton_stick.h"
#include "game/eating/eat_cotton.h"
#include "game/shell/game_data.h"
#include "game/shell/level_transition.h"
#include "game/ui/escape_button_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/sound_manager.h"
#include "game/workshop/cotton_stick.h"

namespace {

// Every value the game keeps across scene loads belongs to the engine: a new Engine finds each
// at its start value, whatever the last one left, and the hand-over's pictures go with the
// engine that held them.
TEST(KeptState, ANewEngineFindsEveryValueAtItsStart) {
  using game::GameData;
  // Weak on purpose: a shared pointer held here would itself keep the picture alive and the check
  // after the block could not succeed.
  std::weak_ptr<engine::Texture> captured;
  std::weak_ptr<const engine::Picture> handed;
  {
    // The inner block ends this engine's life before the next is made. Each value set below
    // differs from its start, such as 0 for a switch that starts at 1; otherwise the later check
    // would prove nothing.
    engine::Engine last;
    GameData::SelectedShape() = 3;
    GameData::SelectedStick() = 7;
    GameData::SelectedFlavor() = 4;
    game::LevelTransition::nextLevelName() = "Gameplay";
    game::SoundManager::soundOn() = 0;
    game::SoundManager::musicOn() = 0;
    game::CottonStick::bEnableDrag() = false;
    game::Decoration::bEnableDrag() = false;
    game::MenuManager::activeMenu() = "EndMenu";
    game::MenuManager::bFirstLoadMainScene() = false;
    game::EscapeButtonManager::EscapeButonFunctionStack() = {"ExitGame", "ClosePopUpMenuEsc*Pause"};
    game::CaptureCottonStickImg::cottonStickFinished() = engine::MakeTexture(4, 4);
    game::CaptureCottonStickImg::cottonStickToys() = engine::MakeTexture(4, 4);
    game::GamepalyEatCotton::BowSprite() = engine::Picture::FromTexture(engine::MakeTexture(2, 2));
    game::GamepalyEatCotton::BowPlace() = {.set = true, .position = {10, 20}};
    captured = game::CaptureCottonStickImg::cottonStickFinished();
    handed = game::GamepalyEatCotton::BowSprite();
    EXPECT_FALSE(game::CottonStick::bEnableDrag() || game::Decoration::bEnableDrag())
        << "one value for each class, kept while the engine lives";
  }
  // Expired means the last owner is gone, so no static or cache still holds the texture.
  EXPECT_TRUE(captured.expired()) << "the capture went with its engine";
  EXPECT_TRUE(handed.expired());

  engine::Engine next;
  EXPECT_EQ(GameData::SelectedShape(), 0);
  EXPECT_EQ(GameData::SelectedStick(), 0);
  EXPECT_EQ(GameData::SelectedFlavor(), 0);
  EXPECT_EQ(game::LevelTransition::nextLevelName(), "");
  EXPECT_EQ(game::SoundManager::soundOn(), 1);
  EXPECT_EQ(game::SoundManager::musicOn(), 1);
  EXPECT_TRUE(game::CottonStick::bEnableDrag());
  EXPECT_TRUE(game::Decoration::bEnableDrag());
  EXPECT_EQ(game::MenuManager::activeMenu(), "");
  EXPECT_TRUE(game::MenuManager::bFirstLoadMainScene());
  EXPECT_TRUE(game::EscapeButtonManager::EscapeButonFunctionStack().empty());
  EXPECT_EQ(game::CaptureCottonStickImg::cottonStickFinished(), nullptr);
  EXPECT_EQ(game::CaptureCottonStickImg::cottonStickToys(), nullptr);
  EXPECT_EQ(game::GamepalyEatCotton::BowSprite(), nullptr);
  // Only the flag is checked: it tells whether a place was handed over at all.
  EXPECT_FALSE(game::GamepalyEatCotton::BowPlace().set);
}

}  // namespace
