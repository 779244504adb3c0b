// Where the game's files are. Assets are read through SDL's file abstraction (so an Android or
// web build can serve them from its package); paths given to these functions are relative to
// the asset root, for example "art/home/play.svg".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The folder that holds the assets. Set once at start-up (the app looks beside the binary).
void SetAssetRoot(std::string root);
const std::string& AssetRoot();
// Root + "/" + relative.
std::string AssetPath(std::string_view relative);
bool AssetExists(std::string_view relative);
// Reads a whole asset. Returns false (leaving `out` empty) when it cannot be read.
bool ReadAsset(std::string_view relative, std::string& out);

// A web page gets its files in two packages: the first holds what the first screens need, the
// second the rest, fetched while the child is on the home screen. Until the second is here a
// file not yet in the folder is coming rather than missing. Natively nothing is ever coming.
// `scenesHere` names the scenes whose files are all in the first package.
void SetAssetsComing(bool coming, std::vector<std::string> scenesHere = {});
bool AssetsComing();
// AssetsComing() and the file not there yet.
bool AssetComing(std::string_view relative);
// Whether opening `scene` now must wait for the files still coming.
bool SceneWaitsForAssets(std::string_view scene);

// Which files the game opens, and in which scene, to split the page's packages by: with
// CANDY_ASSET_LOG=<file> in the environment each asset path is written to that file the first
// time it is formed ("file <path>"), after the scene it was formed in ("scene <name>"), which
// `scene` tells (the app's engine; nullptr: none).
void SetAssetLogScene(std::function<std::string()> scene);

}  // namespace engine

namespace engine {
// Loaders report a missing or unreadable asset here; the app stops with the first one, naming
// the file, instead of running on with a hole in the picture.
void RecordAssetError(std::string message);
bool HasAssetError();
std::string TakeAssetError();
}  // namespace engine
