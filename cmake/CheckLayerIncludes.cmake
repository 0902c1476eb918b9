# cmake -DSOURCE_DIR=<repository> -P CheckLayerIncludes.cmake
# Fails, naming each one, on an include of a header of the same level or a
# higher one of the layer chain (TessarineLayers.cmake) than the including
# file's own folder (a folder's own headers are always fine), and on a source
# file that lies in no folder of the chain.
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

# Every folder of sources is in the chain: a folder of the repository with a
# CMakeLists.txt, other than the tests, benchmarks and fuzz targets.
file(GLOB tops RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*/CMakeLists.txt)
foreach(top IN LISTS tops)
  cmake_path(GET top PARENT_PATH top)
  if(top MATCHES "^(tests|bench|fuzz)$")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  foreach(source IN LISTS sources)
    tessarine_layer_of("${source}" level)
    if(level LESS 0)
      list(APPEND problems "${source} is in no folder of the layer chain")
    endif()
  endforeach()
endforeach()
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
  message(FATAL_ERROR "${n} break(s) of the layer chain (cmake/TessarineLayers.cmake): "
                      "includes that go up or sideways, files outside it:\n  ${text}")
endif()
message(STATUS "${count} files include only their own layer and the layers below it")
