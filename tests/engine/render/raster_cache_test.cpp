// The disk cache of SVG rasters: what it reads back is what was rasterized, a damaged entry is
// ignored and written again, and the folder stays under its cap.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <string>

#include "engine/render/picture.h"
#include "engine/render/raster_cache.h"
#include "tests/engine/ui/ui_world.h"
#include "tests/support/harness.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kBadge =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<circle cx='50' cy='50' r='44' fill='#ffb0d0' stroke='#7a3070' stroke-width='6'/>"
    "<rect x='30' y='40' width='40' height='20' rx='6' fill='#fff4a0'/></svg>";

class RasterCache : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ClearPictureCache();
    svg = dir.File("badge.svg");
    std::ofstream(svg) << kBadge;
    // The reference: rasterized with the cache off.
    reference = engine::LoadPicture(svg)->TextureFor({200, 200})->GetPixels32();
    engine::ClearPictureCache();
    engine::SetRasterCache(dir.File("cache"));
  }
  void TearDown() override {
    engine::SetRasterCache("");
    engine::ClearPictureCache();
  }
  // A fresh load of the picture at 200 px: its pixels, and whether it was rasterized. A new
  // entry is written on a picture worker once the raster is handed over.
  std::vector<engine::Color32> Load(bool& rasterized) {
    engine::ClearPictureCache();
    int before = engine::SvgRasterCount();
    auto pixels = engine::LoadPicture(svg)->TextureFor({200, 200})->GetPixels32();
    rasterized = engine::SvgRasterCount() != before;
    engine::WaitForPictureWorkers();
    return pixels;
  }
  std::string Entry(int size) {
    return engine::render_detail::CachedRasterPath(engine::render_detail::CurrentRasterCache(),
                                                   engine::render_detail::ContentHash(kBadge), size,
                                                   size);
  }

  engine::Engine engine_;  // owns the pictures and the cache setting
  testing_support::TempDir dir;
  std::string svg;
  std::vector<engine::Color32> reference;
};

TEST_F(RasterCache, ReadsBackExactlyThePixelsItWrote) {
  bool rasterized = false;
  EXPECT_EQ(Load(rasterized), reference);
  EXPECT_TRUE(rasterized) << "an empty cache rasterizes";
  EXPECT_TRUE(fs::is_regular_file(Entry(208)));
  EXPECT_EQ(Load(rasterized), reference);
  EXPECT_FALSE(rasterized) << "the second launch reads the entry";
}

// Pixels go to disk in runs; every shape of picture comes back exactly: one colour over more
// pixels than one run holds, noise longer than one block of loose pixels, runs just long enough
// to be packed and just too short, a lone pixel. An entry the size of the pixels alone is the
// most any of them takes.
TEST_F(RasterCache, PacksEveryKindOfPictureAndReadsItBackExactly) {
  using engine::render_detail::ReadCachedRaster;
  using engine::render_detail::WriteCachedRaster;
  std::mt19937 random(11);
  auto noise = [&](size_t i) { return uint32_t(random()) ^ uint32_t(i); };
  struct Case {
    const char* what;
    int w, h;
    std::function<uint32_t(size_t)> pixel;
  } cases[] = {
      {"one colour", 256, 256, [](size_t) { return 0x80ff40c0u; }},
      {"noise", 256, 256, noise},
      {"runs of three", 240, 200, [](size_t i) { return uint32_t(i / 3); }},
      {"runs of two", 240, 200, [](size_t i) { return uint32_t(i / 2); }},
      {"runs of 40000 then noise", 256, 256, [&](size_t i) { return i < 40000 ? 7u : noise(i); }},
      {"one pixel", 1, 1, [](size_t) { return 0x01020304u; }},
  };
  const auto& cache = engine::render_detail::CurrentRasterCache();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> pixels(size_t(c.w) * c.h * 4);
    for (size_t i = 0; i < pixels.size() / 4; ++i) {
      const uint32_t v = c.pixel(i);
      std::memcpy(pixels.data() + i * 4, &v, 4);
    }
    WriteCachedRaster(cache, 42, c.w, c.h, c.w, c.h, pixels);
    engine::TextureRef back = ReadCachedRaster(cache, 42, c.w, c.h);
    ASSERT_TRUE(back);
    auto raw = back->raw();
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), pixels.begin(), pixels.end()));
    EXPECT_LE(fs::file_size(engine::render_detail::CachedRasterPath(cache, 42, c.w, c.h)),
              40 + pixels.size() + 2 * (pixels.size() / 4 / 32768 + 1));
  }
}

TEST_F(RasterCache, ADamagedEntryIsIgnoredAndWrittenAgain) {
  bool rasterized = false;
  Load(rasterized);
  const std::string entry = Entry(208);
  const std::string good = testing_support::Slurp(entry);
  ASSERT_GT(good.size(), 40u);
  // Another size's entry under this name: a header that names the wrong size.
  engine::ClearPictureCache();
  engine::LoadPicture(svg)->TextureFor({100, 100});
  engine::WaitForPictureWorkers();
  const std::string otherSize = testing_support::Slurp(Entry(112));
  std::mt19937 random(7);
  std::string noise(good.size(), '\0');
  for (char& c : noise) c = char(random());
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"header only", good.substr(0, 40)},
               {"cut short", good.substr(0, good.size() / 2)},
               {"one byte short", good.substr(0, good.size() - 1)},
               {"a byte too many", good + "x"},
               {"random bytes", noise},
               {"one pixel changed", flipped},
               {"another size", otherSize}};
  testing_support::LogCapture logs;
  for (const Case& c : cases) {
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(Load(rasterized), reference) << c.what;
    EXPECT_TRUE(rasterized) << c.what;
    EXPECT_EQ(testing_support::Slurp(entry), good) << c.what << ": written again";
    EXPECT_EQ(Load(rasterized), reference) << c.what;
    EXPECT_FALSE(rasterized) << c.what << ": the rewritten entry is read";
  }
  EXPECT_EQ(logs.Count("damaged entry"), int(std::size(cases)));
}

// Art made ahead of its first show (the curtain) waits in the cache, not in memory: an entry
// there is not even read until the art is drawn, and one found damaged then is made again.
TEST_F(RasterCache, ArtMadeAheadWaitsOnDiskUntilItIsShown) {
  struct Case {
    const char* what;
    bool onDisk, damaged;
    int madeAhead, madeInAll;
  } cases[] = {{"empty cache", false, false, 1, 1},
               {"entry on disk", true, false, 0, 0},
               {"entry damaged", true, true, 0, 1}};
  testing_support::LogCapture logs;
  for (const Case& c : cases) {
    fs::remove_all(dir.File("cache"));
    bool rasterized = false;
    if (c.onDisk) Load(rasterized);
    if (c.damaged) {
      std::string bytes = testing_support::Slurp(Entry(208));
      bytes[bytes.size() / 2] ^= 0x10;
      std::ofstream(Entry(208), std::ios::binary | std::ios::trunc) << bytes;
    }
    engine::ClearPictureCache();
    const int before = engine::SvgRasterCount();
    engine::PictureRef pic = engine::LoadPicture(svg);
    pic->PrepareLater({200, 200});
    engine::StartLaterRasters();
    engine::WaitForPictureWorkers();
    EXPECT_EQ(engine::SvgRasterCount() - before, c.madeAhead) << c.what;
    engine::Texture* t = pic->TextureFor({200, 200});
    EXPECT_FALSE(t->holdsPixels()) << c.what;
    EXPECT_EQ(t->width(), 208) << c.what << ": its size from the entry";
    EXPECT_EQ(t->GetPixels32(), reference) << c.what;
    EXPECT_EQ(engine::SvgRasterCount() - before, c.madeInAll) << c.what;
  }
  EXPECT_EQ(logs.Count("damaged entry"), 1);
}

TEST_F(RasterCache, StaysUnderItsCapDroppingTheEntriesUsedLongestAgo) {
  auto pic = engine::LoadPicture(svg);
  pic->TextureFor({250, 250});
  pic->TextureFor({230, 230});
  engine::WaitForPictureWorkers();
  // Entries of 256, 240 and 224 px, each smaller than the one before; the cap holds the first
  // two and no more, so the third must push one out.
  const uintmax_t cap = fs::file_size(Entry(256)) + fs::file_size(Entry(240));
  engine::SetRasterCache(dir.File("cache"), cap);
  // The 240 entry is the oldest in use: 256 was read back since.
  fs::last_write_time(Entry(240), fs::file_time_type::clock::now() - std::chrono::hours(2));
  fs::last_write_time(Entry(256), fs::file_time_type::clock::now() - std::chrono::hours(1));
  pic->TextureFor({220, 220});
  engine::WaitForPictureWorkers();
  EXPECT_FALSE(fs::exists(Entry(240)));
  EXPECT_TRUE(fs::exists(Entry(256)));
  EXPECT_TRUE(fs::exists(Entry(224)));
  uintmax_t total = 0;
  for (const auto& f : fs::directory_iterator(dir.File("cache"))) total += f.file_size();
  EXPECT_LE(total, cap);
}

// The entry is written after the raster is handed over, by when the frame that wanted it may
// have uploaded it and let its pixels go: it still holds the raster's pixels.
TEST_F(RasterCache, ARasterDrawnAtOnceIsWrittenWithItsPixels) {
  ui_test::UiWorld w(540, 960, true);
  engine::SetRasterCache(dir.File("cache"));  // the world's engine has a cache setting of its own
  auto& o = engine::CreateUIObject(*w.engine, "Badge", w.canvas,
                                   engine::layout::Pin({0.5f, 0.5f}, {400, 400}));
  o.AddComponent<engine::Image>().SetPicture(svg);
  ASSERT_TRUE(w.render->CaptureScreen(*w.engine));
  EXPECT_FALSE(engine::LoadPicture(svg)->TextureFor({200, 200})->holdsPixels()) << "uploaded";
  engine::WaitForPictureWorkers();
  bool rasterized = true;
  EXPECT_EQ(Load(rasterized), reference);
  EXPECT_FALSE(rasterized) << "read from its entry";
}

// Peak resident memory since the last ResetPeakMemory, over what was resident then, in MiB.
double ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  double rss = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6)) / 1024;
  return rss;
}
double PeakMemorySince(double rss) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024 - rss;
  return 0;
}

// Entries put in the cache's place by someone else: a FIFO (which a plain open would wait on
// forever), a link, a header that claims a picture far larger than the file. None is waited
// on, followed or believed before its size checks out; the art is rasterized as if there were
// no entry, and what is not the cache's own is left as it is.
TEST_F(RasterCache, EntriesThatAreNotItsOwnNeitherHangNorFillMemory) {
  CANDY_SKIP_IN_BROWSER("its file system makes no FIFO");
  bool rasterized = false;
  Load(rasterized);
  const std::string entry = Entry(208);
  const std::string good = testing_support::Slurp(entry);
  ASSERT_GT(good.size(), 40u);
  std::string forged = good;
  const uint32_t side = 8192;
  std::memcpy(forged.data() + 32, &side, 4);  // the raster's own width and height
  std::memcpy(forged.data() + 36, &side, 4);
  const std::string victim = dir.File("victim");
  std::ofstream(victim) << good;
  struct Case {
    const char* what;
    std::function<void()> make;
    bool left;  // left as it is (else written again)
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0); }, true},
      {"link to an entry", [&] { fs::create_symlink(victim, entry); }, true},
      {"header claiming 8192 x 8192",
       [&] { std::ofstream(entry, std::ios::binary | std::ios::trunc) << forged; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(entry);
    c.make();
    const auto type = fs::symlink_status(entry).type();
    const double rss = ResetPeakMemory();
    auto load = std::async(std::launch::async, [&] {
      bool made = false;
      auto pixels = Load(made);
      return std::make_pair(pixels, made);
    });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the launch waits on the entry";
      // A writer lets the waiting reader go, so the test can end.
      int fd = ::open(entry.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    auto [pixels, made] = load.get();
    EXPECT_LT(PeakMemorySince(rss), 64) << "MiB made for pixels the file does not hold";
    EXPECT_EQ(pixels, reference);
    EXPECT_TRUE(made);
    if (c.left) {
      EXPECT_EQ(fs::symlink_status(entry).type(), type);
    } else {
      EXPECT_EQ(testing_support::Slurp(entry), good) << "written again";
    }
  }
  EXPECT_EQ(testing_support::Slurp(victim), good);
}

// XDG_CACHE_HOME naming a file (or a folder that cannot be made) turns the cache off, and one
// log line says so, not one for every picture.
TEST(RasterCacheFolder, AFolderThatCannotBeMadeTurnsTheCacheOffSayingSoOnce) {
  CANDY_SKIP_IN_BROWSER(
      "the page keeps no raster cache (its files would only spend the page's memory)");
  testing_support::TempDir dir;
  std::ofstream(dir.File("cache")) << "a file";
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
  const std::string folder = engine::UserRasterCacheFolder();
  if (old)
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
  engine::Engine engine;  // owns the pictures and the cache setting
  testing_support::LogCapture log;
  engine::SetRasterCache(folder);
  EXPECT_FALSE(engine::RasterCacheOn());
  std::ofstream(dir.File("badge.svg")) << kBadge;
  for (int size : {100, 200, 300}) {
    engine::LoadPicture(dir.File("badge.svg"))->TextureFor({float(size), float(size)});
    engine::WaitForPictureWorkers();
  }
  engine::SetRasterCache("");
  engine::ClearPictureCache();
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count(folder), 1);
  EXPECT_EQ(log.Count("cache is off"), 1);
}

TEST(RasterCacheDefaults, OffUnlessAskedForAndUnderTheUsersCacheFolder) {
  CANDY_SKIP_IN_BROWSER(
      "the page keeps no raster cache (its files would only spend the page's memory)");
  {
    engine::Engine last;
    engine::SetRasterCache("/tmp/somewhere");
  }
  engine::Engine e;
  EXPECT_FALSE(engine::RasterCacheOn()) << "every engine starts with it off";
  std::string folder = engine::UserRasterCacheFolder();
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && *xdg == '/') {
    EXPECT_EQ(folder, std::string(xdg) + "/cotton-candy/pictures");
  } else if (home && *home == '/') {
    EXPECT_EQ(folder, std::string(home) + "/.cache/cotton-candy/pictures");
  }
}

}  // namespace
