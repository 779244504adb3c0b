#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/app.h"
#include "app/options.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A fixed threshold: glibc would raise it after the first big raster is freed, and the
  // rasters after it would stay resident in the heap once freed instead of going back.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "cotton-candy: %s\n%s", error.c_str(), app::UsageText().c_str());
    return app::ExitCode(app::ExitStatus::BadInput);
  }
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return app::ExitCode(app::ExitStatus::Done);
  }
  app::App game(options);
  if (!game.Init(error)) {
    std::fprintf(stderr, "cotton-candy: %s\n", error.c_str());
    return app::ExitCode(app::ExitStatus::CannotStart);
  }
  const int code = game.Run();
#if !defined(__SANITIZE_ADDRESS__)
  // Run ends with the preferences safely on disk; tearing every system down after that only
  // keeps a child waiting (closing the sound device alone takes a tenth of a second). The
  // sanitizer builds tear down in full, for the leak check.
  std::fflush(nullptr);
  std::_Exit(code);
#endif
  return code;
}
