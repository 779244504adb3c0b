# Installs the files the asset manifest lists, and the manifest, into ${DEST}: what the game
# checks at launch is exactly what is installed, whatever else a build folder holds.
# Included by `cmake --install` with ROOT (the build's asset folder) and DEST set.
file(STRINGS ${ROOT}/assets.manifest lines)
file(INSTALL ${ROOT}/assets.manifest DESTINATION ${DEST})
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-f]+ [0-9]+ (.+)$")
    message(FATAL_ERROR "${ROOT}/assets.manifest: a line that is not <hash> <size> <path>: ${line}")
  endif()
  set(rel ${CMAKE_MATCH_1})
  get_filename_component(sub ${rel} DIRECTORY)
  file(INSTALL ${ROOT}/${rel} DESTINATION ${DEST}/${sub})
endforeach()
