// Every SVG picture in assets/ is rasterized through the loader the game uses (SDL_image's
// nanosvg) and must come out as a picture: a typo in a path or a gradient can leave a file that
// loads but draws nothing, and nanosvg drops what it does not know without a word, so the
// elements it ignores are refused here too.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssetRoot = fs::path(CANDY_SOURCE_DIR) / "assets";

// Large enough for any one picture drawn by hand; past this the game's start-up parse slows.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

// Elements nanosvg skips: a picture using them would look different in the game.
const char* const kUnsupported[] = {"<text", "<filter", "<mask",  "<clipPath", "<pattern",
                                    "<use",  "<symbol", "<style", "<image",    "<foreignObject"};

std::vector<std::string> AllSvgs() {
  std::vector<std::string> out;
  if (!fs::is_directory(kAssetRoot)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(kAssetRoot)) {
    if (entry.is_regular_file() && entry.path().extension() == ".svg")
      out.push_back(fs::relative(entry.path(), kAssetRoot).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Share of pixels with any coverage at all.
double CoveredShare(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return 0.0;
  long covered = 0;
  for (int y = 0; y < rgba->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) covered += row[x * 4 + 3] != 0;
  }
  const double share = double(covered) / (double(rgba->w) * rgba->h);
  SDL_FreeSurface(rgba);
  return share;
}

class SvgAsset : public testing::TestWithParam<std::string> {};

TEST(SvgAssets, TheArtFolderHoldsPictures) {
  EXPECT_FALSE(AllSvgs().empty()) << "no SVG found below " << kAssetRoot;
}

TEST_P(SvgAsset, RasterizesToAVisiblePicture) {
  const fs::path path = kAssetRoot / GetParam();
  SDL_RWops* in = SDL_RWFromFile(path.string().c_str(), "rb");
  ASSERT_NE(in, nullptr) << path << ": " << SDL_GetError();
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, 96, 96);
  SDL_RWclose(in);
  ASSERT_NE(surface, nullptr) << path << " does not rasterize: " << IMG_GetError();
  EXPECT_GT(surface->w, 0);
  EXPECT_GT(surface->h, 0);
  EXPECT_GT(CoveredShare(surface), 0.0) << path << " rasterizes to a fully transparent picture";
  SDL_FreeSurface(surface);
}

TEST_P(SvgAsset, UsesOnlyWhatTheRasterizerDraws) {
  const fs::path path = kAssetRoot / GetParam();
  const std::string text = ReadText(path);
  const size_t open = text.find("<svg");
  ASSERT_NE(open, std::string::npos) << path << " has no <svg> element";
  const std::string tag = text.substr(open, text.find('>', open) - open);
  EXPECT_TRUE(tag.find(" width=\"") != std::string::npos &&
              tag.find(" height=\"") != std::string::npos)
      << path << ": the <svg> element needs a width and height in canvas units";
  for (const char* element : kUnsupported)
    EXPECT_EQ(text.find(element), std::string::npos)
        << path << " uses " << element << ">, which the game's rasterizer ignores";
  EXPECT_LE(fs::file_size(path), kMaxBytes)
      << path << " is larger than " << kMaxBytes << " bytes; simplify it";
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - 4);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// An empty asset folder is reported by the test above rather than as a missing instantiation.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SvgAsset);
INSTANTIATE_TEST_SUITE_P(Assets, SvgAsset, testing::ValuesIn(AllSvgs()), TestName);

}  // namespace
