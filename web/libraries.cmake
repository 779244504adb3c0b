# The libraries of the browser build: static builds of Debian's sources in one prefix, made by
# scripts/web and found through CMAKE_FIND_ROOT_PATH (else the compiler's own SDL 1 is found).

# SDL2_image reads PNG through its own stb copy, yet its installed config asks for libpng.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
# Static installs name their targets NAME::NAME-static only; called once the packages are found.
macro(candy_alias_static_libraries)
  foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
      add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
    endif()
  endforeach()
endmacro()

# Without it the coroutines of this clang do not compile to WebAssembly (their resumes are
# tail calls).
add_compile_options(-mtail-call)
# This clang also turns ordinary calls in tail position into tail calls, and one that passes a
# struct by value (a string_view, a Vec2) hands the callee a copy in the frame it has just given
# up, which the callee's own frame then overwrites: seen wherever a call is not inlined, as at
# -Os. Only the calls that must be tail calls (the coroutines') stay so.
add_compile_options(-fno-optimize-sibling-calls)
# This libc++ has the coroutine types only as experimental (engine/core/coroutine.h), which
# this clang warns of at every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
