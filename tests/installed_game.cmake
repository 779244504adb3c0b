# The game as `cmake --install` lays it out, started from its prefix far from the build
# folder: it must find its assets there (and only there) and play, headless, to its last frame.
# Run by ctest with: cmake -DBUILD=<build folder> -P installed_game.cmake
string(RANDOM LENGTH 10 tag)
set(prefix /tmp/cotton-candy-installed-${tag})
file(REMOVE_RECURSE ${prefix})

function(check what)
  if(NOT (${ARGN}))
    file(REMOVE_RECURSE ${prefix})
    message(FATAL_ERROR "installed game: ${what}")
  endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
check("cmake --install failed: ${err}" rc EQUAL 0)

set(assets ${prefix}/share/cotton-candy)
set(game ${prefix}/bin/cotton-candy)
# What a desktop needs to show it, and what the game reads, each where the standards put it.
foreach(f bin/cotton-candy share/applications/cotton-candy.desktop
          share/icons/hicolor/scalable/apps/cotton-candy.svg
          share/icons/hicolor/48x48/apps/cotton-candy.png
          share/icons/hicolor/256x256/apps/cotton-candy.png
          share/cotton-candy/assets.manifest share/cotton-candy/sounds/gameplay_music.ogg
          share/cotton-candy/art/shell/splash/logo.svgz)
  check("${f} is not installed" EXISTS ${prefix}/${f})
endforeach()
file(GLOB_RECURSE plain RELATIVE ${assets} ${assets}/*.svg ${assets}/*.cmake ${assets}/CMakeFiles/*)
check("the assets hold uncompressed pictures or build files: ${plain}" NOT plain)
file(READ ${prefix}/share/icons/hicolor/48x48/apps/cotton-candy.png magic LIMIT 4 HEX)
check("the 48 px icon is not a PNG" magic STREQUAL "89504e47")
execute_process(COMMAND readelf --section-headers ${game} OUTPUT_VARIABLE sections)
check("the installed game still has its symbol table" NOT sections MATCHES "\\.symtab")

# From a folder of its own, with its own preferences: a few hundred frames of the robot's road.
file(MAKE_DIRECTORY ${prefix}/play)
set(run ${game} --headless --autoplay --seed 1 --frames 300 --prefs ${prefix}/play/prefs.json)
execute_process(COMMAND ${run} WORKING_DIRECTORY ${prefix}/play
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("the installed game did not play 300 frames (status ${rc}): ${out}${err}" rc EQUAL 0)

# The same game with one installed picture gone stops naming it: it read the prefix's assets,
# not the build folder's.
file(REMOVE ${assets}/art/shell/splash/logo.svgz)
execute_process(COMMAND ${run} WORKING_DIRECTORY ${prefix}/play
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("the game without an installed picture ran on (status ${rc})" NOT rc EQUAL 0)
string(FIND "${out}${err}" "${assets}" named)
string(FIND "${out}${err}" "logo.svgz" picture)
check("the message does not name the installed picture: ${out}${err}"
  NOT named EQUAL -1 AND NOT picture EQUAL -1)
file(REMOVE_RECURSE ${prefix})
