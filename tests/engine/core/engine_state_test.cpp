// State that outlives scenes belongs to an engine: made on first use, one per engine, gone with
// it after its objects; and when the running engine goes, the one that ran before runs again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_layers.h"
#include "engine/platform/assets.h"
#include "engine/render/picture.h"

namespace {
using engine::Engine;

std::vector<std::string>& Gone() {
  static std::vector<std::string> gone;
  return gone;
}
struct First {
  int value = 0;
  ~First() { Gone().push_back("first"); }
};
struct Second {
  ~Second() { Gone().push_back("second"); }
};
// Reads the engine's state as its object goes, as a controller's OnDestroy may.
struct ReadsOnDestroy : engine::Component {
  void OnDestroy() override {
    Gone().push_back("object saw " + std::to_string(engine().Local<First>().value));
  }
};

TEST(EngineState, IsOneAnEngineMadeOnFirstUseAndGoesAfterItsObjectsNewestFirst) {
  Gone().clear();
  {
    Engine e;
    e.Local<First>().value = 5;
    EXPECT_EQ(&e.Local<First>(), &e.Local<First>());
    e.Local<Second>();
    e.CreateObject("Reader").AddComponent<ReadsOnDestroy>();
    {
      Engine other;
      EXPECT_EQ(other.Local<First>().value, 0) << "another engine has its own";
    }
    EXPECT_EQ(Gone(), std::vector<std::string>{"first"});
    Gone().clear();
  }
  EXPECT_EQ(Gone(), (std::vector<std::string>{"object saw 5", "second", "first"}));
  Engine fresh;
  EXPECT_EQ(fresh.Local<First>().value, 0);
}

TEST(EngineState, WhenTheRunningEngineGoesTheOneThatRanBeforeRunsAgain) {
  auto a = std::make_unique<Engine>();
  auto b = std::make_unique<Engine>();
  EXPECT_EQ(&Engine::Current(), b.get());
  auto c = std::make_unique<Engine>();
  a->Frame();  // a frame makes its engine the running one
  EXPECT_EQ(&Engine::Current(), a.get());
  c.reset();
  EXPECT_EQ(&Engine::Current(), a.get()) << "another engine going leaves the running one";
  a.reset();
  EXPECT_EQ(&Engine::Current(), b.get());
  b.reset();
  EXPECT_FALSE(Engine::HasCurrent());
}

// What one engine set up, a later one does not inherit: the physics layers the game named and
// the pairs it parted, the pictures loaded and their counts, and a reference into the old one.
TEST(EngineState, ANewEngineInheritsNoLayersPicturesOrObjects) {
  using engine::PhysicsLayers;
  engine::Ref<engine::SceneObject> old;
  engine::PictureRef picture;
  const uint32_t slots = engine::handles::LiveCount();
  {
    Engine e;
    const int piece = PhysicsLayers::Define("Piece");
    PhysicsLayers::SetCollision(piece, PhysicsLayers::kDefault, false);
    picture = engine::LoadPicture("no/such/picture.svg");
    EXPECT_EQ(engine::PictureErrors().size(), 1u);
    engine::TakeAssetError();
    EXPECT_EQ(engine::LoadPicture("no/such/picture.svg"), picture) << "cached by path";
    old = &e.CreateObject("Old");
  }
  EXPECT_EQ(engine::handles::LiveCount(), slots) << "the old engine's handles are all free";
  Engine e;
  EXPECT_EQ(PhysicsLayers::NameToLayer("Piece"), -1);
  EXPECT_TRUE(PhysicsLayers::Collide(1, PhysicsLayers::kDefault));
  EXPECT_EQ(PhysicsLayers::matrixVersion(), 0u);
  EXPECT_TRUE(engine::PictureErrors().empty());
  EXPECT_NE(engine::LoadPicture("no/such/picture.svg"), picture) << "loaded afresh";
  EXPECT_EQ(engine::SvgRasterCount(), 0);
  for (int i = 0; i < 8; ++i) e.CreateObject("New");
  EXPECT_EQ(old.Get(), nullptr) << "a reference into the old engine names nothing in the new";
  engine::ClearPictureErrors();
  engine::TakeAssetError();
}

}  // namespace
