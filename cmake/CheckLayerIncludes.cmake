# cmake -DSOURCE_DIR=<repository> -P CheckLayerIncludes.cmake
# Fails, naming each one, on an include of a header of the same level or a
# higher one of the layer chain (TessarineLayers.cmake) than the including
# file's own folder. A folder's own headers are always fine.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the repository as -DSOURCE_DIR=...")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/TessarineLayers.cmake)

tessarine_layer_folders(folders)
set(patterns)
foreach(folder IN LISTS folders)
  list(APPEND patterns ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${patterns})
list(REMOVE_DUPLICATES files)
list(SORT files)

set(problems)
set(count 0)
foreach(file IN LISTS files)
  tessarine_layer_of("${file}" level layer)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    tessarine_layer_of("${header}" header_level header_layer)
    if(header_level LESS 0 OR header_layer STREQUAL layer)
      continue()
    endif()
    if(NOT header_level LESS level)
      list(APPEND problems "${file} (${layer}) includes ${header} (${header_layer})")
    endif()
  endforeach()
  math(EXPR count "${count} + 1")
endforeach()

if(problems)
  list(LENGTH problems n)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${n} include(s) going up or sideways in the layer chain "
                      "(cmake/TessarineLayers.cmake):\n  ${text}")
endif()
message(STATUS "${count} files include only their own layer and the layers below it")
