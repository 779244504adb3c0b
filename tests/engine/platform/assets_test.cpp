// The asset folder as a broken install or a hostile machine leaves it: reads of odd paths and
// the launch check of the manifest.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/platform/asset_manifest.h"
#include "engine/platform/assets.h"
#include "tests/support/harness.h"

namespace {
namespace fs = std::filesystem;
using testing_support::Slurp;
using testing_support::TempDir;

// Makes the parent folders first, since an ofstream creates the file but not the folders above it.
// Binary mode keeps the bytes exact, which the size and hash checks below depend on.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Points the asset root at a folder for one scope.
class ScopedAssetRoot {
 public:
  // The old root is copied into old_ before the body sets the new one; the other way round, the
  // destructor would put back the temporary folder.
  explicit ScopedAssetRoot(const std::string& root) : old_(engine::AssetRoot()) {
    engine::SetAssetRoot(root);
  }
  // Also drains the pending asset error, so that one a case left behind is not taken for the next
  // test's.
  ~ScopedAssetRoot() {
    engine::SetAssetRoot(old_);
    engine::TakeAssetError();
  }

 private:
  std::string old_;
};

// Each case puts one kind of thing at art/x.svg and expects ReadAsset and AssetExists to agree
// about it. A link counts as the file it leads to, and an empty file is a successful read of no
// bytes.
TEST(Assets, OnlyRegularFilesAreRead) {
  CANDY_SKIP_IN_BROWSER("its file system makes no FIFO");
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool read;
    bool reported;  // an asset error naming the file (a missing one is the caller's to name)
  };
  const Case cases[] = {
      {"a file", [](const std::string& p) { Write(p, "<svg/>"); }, true, false},
      {"an empty file", [](const std::string& p) { Write(p, ""); }, true, false},
      {"a link to a file",
       [](const std::string& p) {
         Write(p + ".real", "<svg/>");
         fs::create_symlink(p + ".real", p);
       },
       true, false},
      {"missing", [](const std::string&) {}, false, false},
      {"a folder", [](const std::string& p) { fs::create_directories(p); }, false, true},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedAssetRoot root(dir.path());
    // Errors stay pending until taken, so anything raised earlier has to go before this case's
    // error can be judged.
    engine::TakeAssetError();
    fs::create_directories(dir.File("art"));
    c.make(dir.File("art/x.svg"));
    // A known value going in shows that a failed read empties the string rather than leaving the
    // caller old bytes.
    std::string bytes = "left over";
    EXPECT_EQ(engine::ReadAsset("art/x.svg", bytes), c.read);
    EXPECT_EQ(engine::AssetExists("art/x.svg"), c.read);
    if (!c.read) {
      EXPECT_EQ(bytes, "");
    }
    std::string error = engine::TakeAssetError();
    EXPECT_EQ(!error.empty(), c.reported) << error;
    if (c.reported) {
      EXPECT_NE(error.find(dir.File("art/x.svg")), std::string::npos) << error;
    }
  }
}

#ifndef __EMSCRIPTEN__
// `text` as gzip writes it.
std::string Gzip(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own
  // wrapper.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has room to
  // reach Z_STREAM_END.
  std::string out(deflateBound(&z, uLong(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

#endif

// Callers ask for art/x.svg whichever form is on disk. A packed art/x.svgz wins over a plain copy,
// and a damaged one with no plain copy beside it makes the read fail.
TEST(Assets, APackedPictureReadsAsTheSvgItWasMadeFrom) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's build has no zlib: it packs its pictures plain";
#else
  const std::string svg = "<svg width='10' height='10'><circle r='4'/></svg>";
  const std::string packed = Gzip(svg);
  struct Case {
    const char* name;
    std::string svgz;             // written as art/x.svgz ("" writes none)
    std::string plain;            // written as art/x.svg ("" writes none)
    std::string read;             // what ReadAsset gives ("" when it fails)
    const char* error = nullptr;  // a fragment of the asset error naming art/x.svgz
  };
  // The gzip trailer is 8 bytes long, so dropping 6 leaves the compressed data whole and only the
  // trailer broken. The last case unpacks to 67108865 bytes, one more than 64 MiB. In the empty
  // case neither file is written, so the picture is simply missing and raises no asset error.
  const Case cases[] = {
      {"packed", packed, "", svg},
      {"packed beside an older plain copy", packed, "<svg width='1' height='1'/>", svg},
      {"plain only", "", svg, svg},
      {"cut short", packed.substr(0, packed.size() - 6), "", "", "not a whole gzip stream"},
      {"bytes after its end", packed + "junk", "", "", "bytes follow its end"},
      {"not gzip at all", svg, "", "", "not a whole gzip stream"},
      {"empty", std::string(), "", "", nullptr},
      {"unpacking past any picture's size", Gzip(std::string((size_t(64) << 20) + 1, ' ')), "", "",
       "more than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedAssetRoot root(dir.path());
    engine::TakeAssetError();
    fs::create_directories(dir.File("art"));
    if (!c.svgz.empty()) Write(dir.File("art/x.svgz"), c.svgz);
    if (!c.plain.empty()) Write(dir.File("art/x.svg"), c.plain);
    std::string bytes = "left over";
    EXPECT_EQ(engine::ReadAsset("art/x.svg", bytes), !c.read.empty());
    EXPECT_TRUE(bytes == c.read) << bytes.size() << " bytes";
    // Existence goes by the presence of either file, not by whether it unpacks: the cut short case
    // exists and still cannot be read.
    EXPECT_EQ(engine::AssetExists("art/x.svg"), !c.svgz.empty() || !c.plain.empty());
    const std::string error = engine::TakeAssetError();
    if (c.error) {
      EXPECT_NE(error.find(dir.File("art/x.svgz")), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
  }
#endif
}

TEST(Assets, Sha256MatchesItsStandardExamples) {
  EXPECT_EQ(engine::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(engine::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes need a second block: with the padding byte and the 8-byte length they come to
  // 65, one more than a 64-byte block holds.
  EXPECT_EQ(engine::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes fill exactly 15625 blocks of 64, so the padding takes a block to itself.
  EXPECT_EQ(engine::Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A small install: two pictures and a sound, with their manifest.
struct Install {
  TempDir dir;
  // The sound needs its explicit length of 12, because a plain C string would end at the first
  // zero byte. One path has a space in it, which splitting a manifest line at every space would
  // cut.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"art/home/play.svg", "<svg width='10' height='10'><path d='M0 0L10 5L0 10z'/></svg>"},
      {"art/work shop/stick.svg", "<svg width='4' height='40'/>"},
      {"sounds/click.wav", std::string("RIFF\0\0\0\0WAVE", 12)}};
  // Writes each file and its manifest line (hash, size, path) from the same bytes, so the install
  // starts out intact. The manifest does not list itself.
  Install() {
    std::string manifest;
    for (auto& [path, bytes] : files) {
      Write(dir.File(path), bytes);
      manifest += engine::Sha256Hex(bytes) + " " + std::to_string(bytes.size()) + " " + path + "\n";
    }
    Write(dir.File(engine::kAssetManifestName), manifest);
  }
};

TEST(Assets, TheLaunchCheckNamesEveryBadFileAtOnce) {
  struct Case {
    const char* name;
    std::function<void(Install&)> spoil;
    std::vector<std::string> named;  // fragments of the message, one per bad file
    bool onlyByContent = false;      // same size: the launch looks at sizes alone
    bool coming = false;             // a page whose second package is still on its way
  };
  const Case cases[] = {
      {"intact", [](Install&) {}, {}},
      {"missing",
       [](Install& i) { fs::remove(i.dir.File("sounds/click.wav")); },
       {"sounds/click.wav is missing"}},
      {"cut short",
       [](Install& i) { Write(i.dir.File("art/home/play.svg"), "<svg width='10'"); },
       {"art/home/play.svg is cut short (15 of"}},
      {"garbage after the header",
       [](Install& i) {
         // Keeps the first 30 bytes and pads with '#' to the old length, so the size still matches
         // and only the hash can tell.
         std::string s = i.files[0].second;
         Write(i.dir.File("art/home/play.svg"), s.substr(0, 30) + std::string(s.size() - 30, '#'));
       },
       {"art/home/play.svg is altered (its contents differ)"},
       true},
      {"a folder in its place",
       [](Install& i) {
         fs::remove(i.dir.File("art/work shop/stick.svg"));
         fs::create_directory(i.dir.File("art/work shop/stick.svg"));
       },
       {"art/work shop/stick.svg is not a regular file"}},
      {"several at once",
       [](Install& i) {
         fs::remove(i.dir.File("sounds/click.wav"));
         // Two trailing spaces take the file from 28 bytes to 30, so the size check alone reports
         // it. A longer file is called altered, a shorter one cut short.
         Write(i.dir.File("art/work shop/stick.svg"), "<svg width='4' height='40'/>  ");
       },
       {"sounds/click.wav is missing", "stick.svg is altered ("}},
      {"no manifest",
       [](Install& i) { fs::remove(i.dir.File(engine::kAssetManifestName)); },
       {"assets.manifest is missing"}},
      {"missing while the rest is on its way",
       [](Install& i) { fs::remove(i.dir.File("sounds/click.wav")); },
       {},
       false,
       true},
      {"cut short while the rest is on its way",
       [](Install& i) {
         // With the second package still coming, the missing sound may yet arrive and is not
         // named, but a file that is there with too few bytes is.
         fs::remove(i.dir.File("sounds/click.wav"));
         Write(i.dir.File("art/home/play.svg"), "<svg width='10'");
       },
       {"art/home/play.svg is cut short (15 of"},
       false,
       true},
      {"no manifest while the rest is on its way",
       [](Install& i) { fs::remove(i.dir.File(engine::kAssetManifestName)); },
       {"assets.manifest is missing"},
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install install;
    c.spoil(install);
    // This flag outlives the call, so it is set back before the expectations and before the next
    // case.
    engine::SetAssetsComing(c.coming);
    std::string message = engine::CheckAssets(install.dir.path(), /*hashAll=*/c.onlyByContent);
    engine::SetAssetsComing(false);
    EXPECT_EQ(message.empty(), c.named.empty()) << message;
    for (const std::string& n : c.named) EXPECT_NE(message.find(n), std::string::npos) << message;
    if (c.onlyByContent) {
      EXPECT_EQ(engine::CheckAssets(install.dir.path()), "") << "the launch compares sizes only";
    }
  }
}

TEST(Assets, TheBuiltManifestListsEveryFileWithItsContent) {
  const std::string root = CANDY_ASSET_DIR;
  std::vector<engine::AssetEntry> entries;
  std::string error;
  ASSERT_TRUE(engine::ReadAssetManifest(root, entries, error)) << error;
  EXPECT_EQ(engine::CheckAssets(root, /*hashAll=*/true), "");
  std::set<std::string> listed;
  for (auto& e : entries) listed.insert(e.path);
  // Every picture of the sources and every file the build made, sounds included.
  for (auto& f : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(f.path(), root).string();
    // The manifest is not expected to list itself. The dot test looks only at the first character
    // of the relative path, so art/.x would still have to be listed.
    if (f.is_regular_file() && rel != engine::kAssetManifestName && rel.front() != '.') {
      EXPECT_TRUE(listed.count(rel)) << rel;
    }
  }
  // Pictures are listed packed (plain in the page's build, which is sent compressed whole),
  // and read back as their sources byte for byte.
  const std::string sources = std::string(CANDY_SOURCE_DIR) + "/assets";
  ScopedAssetRoot built(root);
  for (auto& f : fs::recursive_directory_iterator(sources)) {
    if (f.path().extension() == ".svg") {
      const std::string rel = fs::relative(f.path(), sources).string();
      const std::string packed = testing_support::kInBrowser ? rel : rel + "z";
      EXPECT_TRUE(listed.count(packed)) << f.path();
      // In the browser packed equals rel, which the check before has just required to be listed,
      // so only a native build refuses a plain duplicate.
      EXPECT_TRUE(packed == rel || !listed.count(rel)) << f.path() << " is listed unpacked too";
      std::string bytes;
      EXPECT_TRUE(engine::ReadAsset(rel, bytes) && bytes == Slurp(f.path().string())) << rel;
    }
  }
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                          [](auto& e) { return e.path.rfind("sounds/", 0) == 0; }));
}

}  // namespace
