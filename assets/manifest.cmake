# Writes ${ROOT}/assets.manifest: one line "<sha256> <size> <path>" for every file the build put
# into the asset folder, whatever made it (copied art, synthesized sounds, anything added later).
# The launch checks the installed files against it. Run with: cmake -DROOT=<dir> -P manifest.cmake
file(GLOB_RECURSE files RELATIVE ${ROOT} LIST_DIRECTORIES false ${ROOT}/*)
list(SORT files)
set(text "")
foreach(f IN LISTS files)
  # The list itself, and hidden files (temporaries of editors and tools), are not assets.
  if(f STREQUAL "assets.manifest" OR f MATCHES "(^|/)\\.")
    continue()
  endif()
  file(SIZE ${ROOT}/${f} size)
  file(SHA256 ${ROOT}/${f} hash)
  string(APPEND text "${hash} ${size} ${f}\n")
endforeach()
# Rewritten only when it changes, so a build with nothing new touches nothing.
set(out ${ROOT}/assets.manifest)
if(EXISTS ${out})
  file(READ ${out} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${out}.new "${text}")
file(RENAME ${out}.new ${out})
