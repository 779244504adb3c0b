// What the browser's page needs from the platform layer: the canvas size it chose, and saved
// files that last in IndexedDB. Only the web build has these.
#pragma once

#if defined(__EMSCRIPTEN__)

#include <string>

namespace engine {

class Window;

namespace web {

// The canvas drawn into is `width` x `height` pixels from now on (the page places it).
void ResizeWindow(Window& window, int width, int height);

// Makes `folder` a folder whose files last in IndexedDB and reads them in; `ready(ok)` is
// called once they are there (ok false: no IndexedDB, the files live in memory this visit).
void MountSavedFiles(const char* folder, void (*ready)(int ok));
// Writes the saved files' changes to IndexedDB (after each atomic write: a tab can close at
// any moment). Two calls close together make one more write after the running one.
void SyncSavedFiles();

// The browser's navigator.languages, most wanted first, joined by commas ("" when it has none).
std::string PreferredLanguages();
// The page's `prefers-reduced-motion: reduce` media query, as it is now.
bool PrefersReducedMotion();

}  // namespace web
}  // namespace engine

#endif
