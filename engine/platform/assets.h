// Where the game's files are. Assets are read through SDL's file abstraction (so an Android or
// web build can serve them from its package); paths given to these functions are relative to
// the asset root, for example "art/home/play.svg".
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The folder that holds the assets. Set once at start-up (the app looks beside the binary).
void SetAssetRoot(std::string root);
const std::string& AssetRoot();
// Root + "/" + relative.
std::string AssetPath(std::string_view relative);
bool AssetExists(std::string_view relative);
// Reads a whole asset. Returns false (leaving `out` empty) when it cannot be read.
bool ReadAsset(std::string_view relative, std::string& out);

}  // namespace engine

namespace engine {
// Loaders report a missing or unreadable asset here; the app stops with the first one, naming
// the file, instead of running on with a hole in the picture.
void RecordAssetError(std::string message);
bool HasAssetError();
std::string TakeAssetError();
}  // namespace engine
