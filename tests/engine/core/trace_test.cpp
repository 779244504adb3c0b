// The trace: one JSON object per line, written as events happen.
#include "engine/core/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/harness.h"

namespace {
using engine::Trace;

TEST(Trace, LinesAreJsonWithTimeFrameAndEventFirst) {
  std::string line = Trace::Format(12.3456, 741, "choice",
                                   {{"what", "stick"}, {"value", 7}, {"on", true}, {"fill", 0.5}});
  EXPECT_EQ(
      line,
      R"({"t":12.346,"frame":741,"event":"choice","what":"stick","value":7,"on":true,"fill":0.5})");
  // Strings a child's run might carry (a scene name, a log-like text) stay valid JSON.
  auto j = nlohmann::json::parse(Trace::Format(0, 0, "message", {{"name", "a\"b\\c\n\x01"}}));
  EXPECT_EQ(j["name"], "a\"b\\c\n\x01");
  EXPECT_TRUE(nlohmann::json::parse(Trace::Format(0, 0, "x", {{"v", 1.0 / 0.0}}))["v"].is_null());
}

TEST(Trace, NothingIsWrittenWhenNotAsked) {
  EXPECT_FALSE(Trace::enabled());
  Trace::Emit("phase", {{"value", 2}});  // no file, no sink: a no-op
  // The game played to the home screen without --trace, in an empty working folder: the trace
  // stays off, no line of it reaches the output, and no file appears.
  testing_support::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool home = false, tracing = true;
  {
    auto h = testing_support::Harness::Game();
    home = h->StepUntilScene("HomeScene", 10);
    tracing = Trace::enabled();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  EXPECT_TRUE(home);
  EXPECT_FALSE(tracing);
  EXPECT_EQ(out.find("\"event\""), std::string::npos) << out;
  EXPECT_EQ(err.find("\"event\""), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // A sink taken away sees nothing more.
  int seen = 0;
  Trace::SetSink([&](std::string_view) { ++seen; });
  Trace::Emit("phase", {{"value", 3}});
  Trace::SetSink({});
  Trace::Emit("phase", {{"value", 4}});
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(Trace::enabled());
}

TEST(Trace, TheGameTracesEachSceneLoadToTheFile) {
  testing_support::TempDir dir;
  std::string path = dir.File("t.jsonl");
  {
    auto h = testing_support::Harness::Game({.extraArgs = {"--trace", path}});
    ASSERT_TRUE(h->StepUntilScene("HomeScene", 10));
  }
  std::istringstream in(testing_support::Slurp(path));
  std::vector<std::string> scenes;
  double lastT = -1;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    EXPECT_GE(j["t"].get<double>(), lastT) << "time never runs backwards";
    lastT = j["t"].get<double>();
    if (j["event"] == "scene") scenes.push_back(j["name"]);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Intro", "Splash", "HomeScene"}));
  EXPECT_FALSE(Trace::enabled()) << "the file is closed with the app";
}

}  // namespace
