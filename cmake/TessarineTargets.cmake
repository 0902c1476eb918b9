# The linker: mold, else lld, else the compiler's default. With every test
# program linking most of the layers, linking was most of the build.
function(tessarine_choose_linker)
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} TESSARINE_LINKER_${linker})
    if(TESSARINE_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      message(STATUS "Linking with ${linker}")
      return()
    endif()
  endforeach()
endfunction()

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
  target_precompile_headers(${name} REUSE_FROM tess_layer_pch)
endfunction()

# One precompiled header of the common Qt headers, shared by every layer.
function(tessarine_add_layer_pch)
  set(anchor ${PROJECT_BINARY_DIR}/tess_layer_pch_anchor.cpp)
  file(WRITE ${anchor} "// Gives the layers' shared precompiled header a target.\n")
  add_library(tess_layer_pch OBJECT ${anchor})
  target_link_libraries(tess_layer_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
  target_compile_options(tess_layer_pch PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_precompile_headers(tess_layer_pch PRIVATE
    <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QList> <QMap> <QObject>
    <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QWidget>
    <functional> <memory> <optional> <vector>)
endfunction()

# tessarine_add_test(<name> SOURCES ... DEPS ... [X11] [LABELS ...])
# A GoogleTest executable run through CTest. Every test gets a private HOME and
# XDG folders and stub openers from tess_test_support's main(); X11 tests also
# get their own Xvfb, window manager and D-Bus session bus.
function(tessarine_add_test name)
  cmake_parse_arguments(ARG "X11" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tess_test_support GTest::gtest GTest::gmock)
  # main() is compiled once per kind of session, and the test headers once
  # for all test programs.
  if(ARG_X11)
    target_link_libraries(${name} PRIVATE tess_test_main_x11)
    set(labels x11 ${ARG_LABELS})
  else()
    target_link_libraries(${name} PRIVATE tess_test_main_unit)
    set(labels unit ${ARG_LABELS})
  endif()
  target_precompile_headers(${name} REUSE_FROM tess_test_pch)
  # Test programs keep their symbols but not their line tables: with every
  # layer linked in statically, the debug sections were nine tenths of each
  # program and most of the link time.
  target_link_options(${name} PRIVATE -Wl,--strip-debug)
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
