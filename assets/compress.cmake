# Writes ${OUT}, the gzip of ${IN}, with no name or time in its header, so the same picture
# always gives the same bytes (and the manifest's hashes stay put). A plain copy an earlier
# build left beside it is removed: the folder would otherwise carry, and list, both.
# Run with: cmake -DGZIP=<gzip> -DIN=<file> -DOUT=<file.svgz> -P compress.cmake
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${GZIP} -9 -n -c ${IN} OUTPUT_FILE ${OUT}.new RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "cannot compress ${IN}: gzip says ${rc}")
endif()
file(RENAME ${OUT}.new ${OUT})
string(REGEX REPLACE "z$" "" plain ${OUT})
if(NOT IS_SYMLINK ${plain} AND NOT IS_DIRECTORY ${plain} AND EXISTS ${plain})
  file(REMOVE ${plain})
endif()
