// Messages by name, and scenes: loading, persistence and the load notification.
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace {
using engine::Component;
using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using testing_support::Harness;
using testing_support::LogCapture;

// Keeps what arrived, in order, with handlers that take nothing, an int and a string, so that each
// kind of argument is seen to get through.
struct Receiver : Component {
  std::vector<std::string> got;
  void Hello() { got.push_back("Hello"); }
  void WithInt(int v) { got.push_back("int " + std::to_string(v)); }
  void WithText(std::string s) { got.push_back("text " + s); }
  const engine::MessageTable* Messages() const override {
    static const auto table = engine::MessageTable()
                                  .Add("Hello", &Receiver::Hello)
                                  .Add("WithInt", &Receiver::WithInt)
                                  .Add("WithText", &Receiver::WithText);
    return &table;
  }
};
// Registers no messages; it stands for a component that cannot answer.
struct Silent : Component {};

TEST(Messages, ReachEveryComponentThatAnswers) {
  auto h = Harness::Bare();
  SceneObject& o = h->engine().CreateObject("Main Camera");
  auto& a = o.AddComponent<Receiver>();
  // Placed between the two receivers, so delivery has to pass over a component without an answer
  // and go on to the next.
  o.AddComponent<Silent>();
  auto& b = o.AddComponent<Receiver>();
  LogCapture log;
  EXPECT_TRUE(engine::SendMessage(o, "Hello"));
  EXPECT_TRUE(engine::SendMessage(o, "WithInt", 5));
  EXPECT_TRUE(engine::SendMessage(o, "WithText", std::string("x")));
  EXPECT_EQ(a.got, (std::vector<std::string>{"Hello", "int 5", "text x"}));
  EXPECT_EQ(b.got, a.got);
  EXPECT_TRUE(log.lines().empty());
}

TEST(Messages, MissingReceiverLogsOnlyWhenRequired) {
  auto h = Harness::Bare();
  SceneObject& o = h->engine().CreateObject("Canvas");
  o.AddComponent<Silent>();
  LogCapture log;
  // The last argument says that no receiver is required: the result is still false, but nothing is
  // logged.
  EXPECT_FALSE(engine::SendMessage(o, "ClosePopUpMenuEsc", std::string("p"), false));
  EXPECT_TRUE(log.lines().empty());
  // Without that argument a receiver is required, so the miss logs one line, which names the
  // message.
  EXPECT_FALSE(engine::SendMessage(o, "ExitGame"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("ExitGame"), std::string::npos);
}

TEST(Messages, InactiveAndDestroyedObjectsGetNothing) {
  auto h = Harness::Bare();
  SceneObject& o = h->engine().CreateObject("O");
  auto& r = o.AddComponent<Receiver>();
  o.SetActive(false);
  // The component would answer Hello, but its object is inactive, so the send counts as
  // unanswered. The empty braces stand for no argument.
  EXPECT_FALSE(engine::SendMessage(o, "Hello", {}, false));
  EXPECT_TRUE(r.got.empty());
  Ref<SceneObject> ref(o);
  h->engine().Destroy(o);
  h->Step();
  EXPECT_FALSE(ref) << "a sender holding a Ref sees the object is gone";
}

// Scenes ---------------------------------------------------------------------------------

std::vector<std::string> gEvents;

struct SceneProbe : Component {
  void Awake() override {
    // Logs the active scene's name as the object wakes, which shows that the name has already
    // changed while the new scene is being built.
    gEvents.push_back("awake in " + engine().activeSceneName() + " " + gameObject().name());
  }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    h = Harness::Bare();
    Engine& e = h->engine();
    e.RegisterScene("One", [](Engine& en) {
      en.CreateObject("a").AddComponent<SceneProbe>();
      SceneObject& keep = en.CreateObject("keeper");
      keep.AddComponent<SceneProbe>();
      // Exempts the keeper from the next load, while "a" from the same scene goes with it.
      en.DontDestroyOnLoad(keep);
    });
    e.RegisterScene("Two", [](Engine& en) { en.CreateObject("b").AddComponent<SceneProbe>(); });
    // Called once the scene's objects have been built and are awake, so "loaded" follows their
    // awake entries.
    e.SubscribeSceneLoaded([](const std::string& n) { gEvents.push_back("loaded " + n); });
  }
  std::unique_ptr<Harness> h;
};

TEST_F(Scenes, LoadReplacesTheSceneAndPersistentObjectsSurvive) {
  Engine& e = h->engine();
  // Loads within the call, with no frame needed, so both objects can be found on the next line.
  e.LoadSceneNow("One");
  Ref<SceneObject> a(e.Find("a")), keeper(e.Find("keeper"));
  EXPECT_EQ(gEvents,
            (std::vector<std::string>{"awake in One a", "awake in One keeper", "loaded One"}));
  // True means only that the load was accepted; the old scene stays until the frame ends.
  EXPECT_TRUE(e.LoadScene("Two"));
  EXPECT_TRUE(a) << "the load waits for the end of the frame";
  h->Step();
  EXPECT_EQ(e.activeSceneName(), "Two");
  EXPECT_FALSE(a);
  EXPECT_TRUE(keeper);
  EXPECT_NE(e.Find("b"), nullptr);
  EXPECT_EQ(gEvents.back(), "loaded Two");
  EXPECT_EQ(gEvents[gEvents.size() - 2], "awake in Two b");
}

TEST_F(Scenes, BackgroundLoadFinishesOnALaterFrame) {
  Engine& e = h->engine();
  e.LoadSceneNow("One");
  e.LoadSceneAsync("Two");
  // An ordinary load would be done after this one frame; the background load leaves "One" active
  // here and switches in the second.
  h->Step();
  EXPECT_EQ(e.activeSceneName(), "One");
  h->Step();
  EXPECT_EQ(e.activeSceneName(), "Two");
}

TEST_F(Scenes, UnknownSceneIsAnErrorNamingIt) {
  LogCapture log;
  EXPECT_FALSE(h->engine().LoadScene("Gamepaly"));
  ASSERT_EQ(log.Count("'Gamepaly'"), 1);
  h->Step();
  // No scene was loaded before, so the name is still empty: the refused load left nothing waiting
  // for the end of the frame.
  EXPECT_EQ(h->engine().activeSceneName(), "");
}

}  // namespace
