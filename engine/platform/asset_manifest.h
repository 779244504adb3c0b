// The asset manifest: every file of the asset folder with its size and content hash, written
// by the build (assets/manifest.cmake) as "assets.manifest" in the asset folder, one line per
// file: "<sha256 hex> <size> <path>".
//
// The launch checks it before the first frame, so a broken install stops at once with one
// message naming every missing, truncated or altered file, also those only a later scene
// reads. The check compares sizes (cheap); only when something is off does it hash the files,
// to name the altered ones of the right size too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* kAssetManifestName = "assets.manifest";

struct AssetEntry {
  std::string path;  // relative to the asset root
  uint64_t size = 0;
  std::string sha256;  // lower-case hex
};

// Reads "<root>/assets.manifest". On failure returns false with the reason in `error`.
bool ReadAssetManifest(const std::string& root, std::vector<AssetEntry>& out, std::string& error);

// Checks the files under `root` against its manifest. Returns "" when all is well, else one
// message naming each bad file. `hashAll` also compares every file's content hash.
std::string CheckAssets(const std::string& root, bool hashAll = false);

// SHA-256 of `bytes`, as lower-case hex.
std::string Sha256Hex(std::string_view bytes);
// SHA-256 of a file's contents; "" when it cannot be read.
std::string Sha256OfFile(const std::string& path);

}  // namespace engine
