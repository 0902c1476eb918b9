# tessarine_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One static library per layer folder; the folder itself is the include root
# of its headers, so code includes "<folder>/<Header>.h" from the repository
# root.
function(tessarine_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  # Every layer is a real static library from the start, so its subfolders can
  # add their sources with target_sources() whether or not the folder itself
  # has any.
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// Keeps the ${name} library non-empty.\n")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES} ${anchor})
  # The anchor also lists the sources the subfolders add. With Ninja the moc
  # step only reruns when a file it read last time changes; the anchor is one
  # of them, so a new Q_OBJECT class in a subfolder is noticed without a clean
  # build. (file(GENERATE) rewrites it only when the list changes.)
  file(GENERATE OUTPUT ${anchor} CONTENT
       "// Keeps the ${name} library non-empty.\n// $<JOIN:$<TARGET_PROPERTY:${name},SOURCES>, >\n")
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# tessarine_add_test(<name> SOURCES ... DEPS ... [X11] [LABELS ...])
# A GoogleTest executable run through CTest. Every test gets a private HOME and
# XDG folders and stub openers from tess_test_support's main(); X11 tests also
# get their own Xvfb, window manager and D-Bus session bus.
function(tessarine_add_test name)
  cmake_parse_arguments(ARG "X11" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tess_test_support GTest::gtest GTest::gmock)
  if(ARG_X11)
    target_compile_definitions(${name} PRIVATE TESSARINE_TEST_X11=1)
    set(labels x11 ${ARG_LABELS})
  else()
    set(labels unit ${ARG_LABELS})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# in name order, so a new part of a layer needs no edit of its parent.
function(tessarine_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND NOT child STREQUAL "support"
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tessarine_pkg(<NAME> <pkg-config modules>...) makes PkgConfig::<NAME>
# available to the whole project; any folder may ask for the same one again.
macro(tessarine_pkg name)
  if(NOT TARGET PkgConfig::${name})
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  endif()
endmacro()
