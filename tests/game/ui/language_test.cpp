/*
 * Checks how the game settles on a language: from a system tag, a stored choice, a run's own
 * setting or the command line. Tests that need an engine build a bare harness, put system
 * languages into Device and a choice into Preferences, then read the outcome through
 * CurrentLanguage. The persistence test also follows a choice into the trace and the saved file,
 * and back into a second engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"
#include "game/ui/language.h"
#include "tests/support/harness.h"

namespace {
using testing_support::Harness;
using testing_support::Slurp;

// Case is ignored, and whatever follows a separator is dropped: "pt_BR" gives "pt". The language
// part must be exactly two letters, so "esp" and "e" give an empty string, as does a well-formed
// tag for a language the game lacks.
TEST(Language, SystemTagsMapToTheGamesLanguages) {
  struct Case {
    const char* tag;
    const char* code;
  };
  const Case cases[] = {
      {"de", "de"},    {"pt_BR", "pt"}, {"es-419", "es"}, {"FR", "fr"}, {"it_IT.UTF-8", "it"},
      {"en_GB", "en"}, {"C", ""},       {"nl", ""},       {"", ""},     {"e", ""},
      {"esp", ""},     {"-es", ""}};
  for (const Case& c : cases) EXPECT_EQ(game::LanguageOf(c.tag), c.code) << c.tag;
}

// Which language a family sees: a run's own, else the parents' choice, else the first of the
// system's languages the game has, else English.
TEST(Language, ChosenFromTheRunThePrefsThenTheSystem) {
  struct Case {
    const char* what;
    std::vector<std::string> system;
    const char* prefs;  // nullptr: no choice stored
    const char* run;    // nullptr: no --language
    const char* expect;
  };
  // In the second case "nl_NL" matches nothing, "pt_BR" gives "pt", and the search ends before
  // "de".
  const Case cases[] = {
      {"a system that says nothing", {}, nullptr, nullptr, "en"},
      {"the first the game has", {"nl_NL", "pt_BR", "de"}, nullptr, nullptr, "pt"},
      {"none the game has", {"nl", "ja_JP"}, nullptr, nullptr, "en"},
      {"the parents' choice first", {"de"}, "it", nullptr, "it"},
      {"a stored choice the game lacks", {"de"}, "nl", nullptr, "de"},
      {"a stored choice in another case", {"de"}, "IT", nullptr, "de"},
      {"the run's own over all", {"de"}, "it", "fr", "fr"},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so no run language or stored choice carries over to the next.
    auto h = Harness::Bare();
    engine::Engine& e = h->engine();
    e.GetSystem<engine::Device>()->UsePreferredLanguages(c.system);
    // Written straight to the preferences because SetLanguage would refuse "nl".
    if (c.prefs) e.GetSystem<engine::Preferences>()->SetString("language", c.prefs);
    if (c.run) {
      ASSERT_TRUE(game::UseLanguageForRun(e, c.run));
    }
    EXPECT_EQ(game::CurrentLanguage(e), c.expect) << c.what;
  }
}

TEST(Language, TheParentsChoiceIsKeptAndTracedAndUnknownCodesAreRefused) {
  testing_support::TempDir dir;
  const std::string path = dir.File("prefs.json");
  {
    auto h = Harness::Bare({.prefsPath = path});
    engine::Engine& e = h->engine();
    // System, run and stored choice each get a different language, so the result tells which one
    // won.
    e.GetSystem<engine::Device>()->UsePreferredLanguages({"de"});
    ASSERT_TRUE(game::UseLanguageForRun(e, "fr"));
    std::vector<std::string> lines;
    // Set after the run's language, so the single line expected below comes from the accepted
    // SetLanguage; the refused calls must trace nothing.
    engine::Trace::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(game::SetLanguage(e, "nl"));
    EXPECT_FALSE(game::SetLanguage(e, ""));
    EXPECT_FALSE(game::UseLanguageForRun(e, "ES"));
    EXPECT_EQ(game::CurrentLanguage(e), "fr") << "a refused code changes nothing";
    ASSERT_TRUE(game::SetLanguage(e, "es"));
    engine::Trace::SetSink(nullptr);
    EXPECT_EQ(game::CurrentLanguage(e), "es") << "the parents' choice shows from then on";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("event":"prefs","key":"language","value":"es")"), std::string::npos)
        << lines[0];
    ASSERT_TRUE(e.GetSystem<engine::Preferences>()->Save());
  }
  EXPECT_NE(Slurp(path).find(R"("language": "es")"), std::string::npos) << Slurp(path);
  // This engine has no run language, so "es" rather than "de" can only come from the file.
  auto again = Harness::Bare({.prefsPath = path});
  again->engine().GetSystem<engine::Device>()->UsePreferredLanguages({"de"});
  EXPECT_EQ(game::CurrentLanguage(again->engine()), "es");
}

TEST(Language, NamesAreInTheirOwnLanguage) {
  EXPECT_EQ(game::LanguageName("es"), "Español");
  EXPECT_EQ(game::LanguageName("pt"), "Português");
  EXPECT_EQ(game::LanguageName("nl"), "");
  // An unknown code's name is empty, so a language added without a name fails here.
  for (std::string_view code : game::kLanguages) EXPECT_FALSE(game::LanguageName(code).empty());
}

TEST(Language, TheCommandLineTakesOnlyTheGamesCodes) {
  app::Options o;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"--language", "de"}, o, error)) << error;
  EXPECT_EQ(o.language, "de");
  // Stricter than system tags: case and region are not forgiven.
  for (const char* bad : {"nl", "DE", "", "de_DE"}) {
    app::Options b;
    EXPECT_FALSE(app::ParseOptions({"--language", bad}, b, error)) << bad;
    // The message lists the codes in this order, so adding a language may mean changing this text.
    EXPECT_NE(error.find("one of en, es, fr, de, it, pt"), std::string::npos) << error;
  }
  EXPECT_FALSE(app::ParseOptions({"--language"}, o, error));
}

}  // namespace
