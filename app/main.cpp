#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "cotton-candy: %s\n%s", error.c_str(), app::UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  app::App game(options);
  if (!game.Init(error)) {
    std::fprintf(stderr, "cotton-candy: %s\n", error.c_str());
    return 1;
  }
  return game.Run();
}
