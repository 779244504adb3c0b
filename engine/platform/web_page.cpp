#include "engine/platform/web_page.h"

#if defined(__EMSCRIPTEN__)

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "engine/platform/window.h"

namespace {

// The blocks below are JavaScript.
// clang-format off
// The saved files' state lives on the module: a sync runs alone, a change during it is written
// by one more sync after it, and a browser that refused the storage is told so once.
EM_JS(void, candy_mount_saved_files, (const char* folder, int ready), {
  const path = UTF8ToString(folder);
  const state = Module.candySaved = {busy : false, again : false, off : false};
  const finish = function(ok, why) {
    if (!ok) {
      state.off = true;
      console.warn('storage: ' + why + '; this visit plays with the default settings and ' +
                   'keeps nothing');
    }
    dynCall('vi', ready, [ok ? 1 : 0]);
  };
  if (typeof indexedDB === 'undefined' || indexedDB === null) {
    FS.mkdirTree(path);
    finish(false, 'this browser has no IndexedDB');
    return;
  }
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    finish(false, 'cannot mount the saved files (' + e + ')');
    return;
  }
  FS.syncfs(
      true, function(err) {
        if (err)
          finish(false, 'IndexedDB refused (' + (err.message || err) + ')');
        else
          finish(true, "");
      });
  Module.candySync = function() {
    if (state.off) return;
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    FS.syncfs(
        false, function(err) {
          state.busy = false;
          // IDBFS writes a sync in one transaction: one that fails (storage full) keeps the
          // older files whole, and the next sync writes everything that is still new.
          if (err)
            console.warn('storage: the settings were not saved (' + (err.message || err) + ')');
          if (state.again) {
            state.again = false;
            Module.candySync();
          }
        });
  };
});

EM_JS(void, candy_sync_saved_files, (), {
  if (Module.candySync) Module.candySync();
});

// Into the caller's buffer of `size` bytes; older browsers have only navigator.language.
EM_JS(void, candy_preferred_languages, (char* out, int size), {
  let list = [];
  if (typeof navigator !== 'undefined') {
    if (navigator.languages && navigator.languages.length)
      list = Array.from(navigator.languages);
    else if (navigator.language)
      list = [navigator.language];
  }
  const text = list.filter(function(l) { return typeof l === 'string' && l.indexOf(',') < 0; })
                   .join(',');
  stringToUTF8(lengthBytesUTF8(text) < size ? text : "", out, size);
});

EM_JS(int, candy_prefers_reduced_motion, (), {
  if (typeof matchMedia !== 'function') return 0;
  return matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

}  // namespace

namespace engine::web {
void ResizeWindow(Window& window, int width, int height) {
  if (SDL_Window* w = window.sdlWindow()) SDL_SetWindowSize(w, width, height);
}

void MountSavedFiles(const char* folder, void (*ready)(int ok)) {
  // JavaScript calls the function through its index in the table.
  candy_mount_saved_files(folder, static_cast<int>(reinterpret_cast<uintptr_t>(ready)));
}

void SyncSavedFiles() {
  candy_sync_saved_files();
}

std::string PreferredLanguages() {
  // A list longer than this is not a family's: it is read as none.
  char buffer[512] = {};
  candy_preferred_languages(buffer, sizeof buffer);
  return buffer;
}

bool PrefersReducedMotion() {
  return candy_prefers_reduced_motion() != 0;
}

}  // namespace engine::web
#endif
