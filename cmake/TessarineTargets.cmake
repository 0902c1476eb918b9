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

# The layers' libraries are shared for the test programs and benchmarks, which
# then link in a moment instead of each copying every layer; the programs that
# ship (tessarine_link_layers_statically) link static archives of the same
# objects, so they load no library of ours.
option(TESSARINE_SHARED_LAYERS
       "Link the layers into test programs as shared libraries (the programs stay static)" ON)
if(TESSARINE_SHARED_LAYERS)
  set(TESSARINE_LAYER_TYPE SHARED)
else()
  set(TESSARINE_LAYER_TYPE STATIC)
endif()
set(TESSARINE_TESTS_SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests)

# The warnings of the project's libraries and modules. Services are filled
# member by member after their first few: the members left out of the braces
# keep their defaults on purpose.
set(TESSARINE_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Notes a library of a layer, for its static archive.
function(tessarine_register_layer name)
  set_property(GLOBAL APPEND PROPERTY TESSARINE_LAYERS ${name})
  # Compiled alike either way: nothing is exported by a macro, and the
  # objects stay the ones the static archives take.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
endfunction()

# A shared layer resolves every symbol it uses in the libraries it links:
# a layer that calls into one it doesn't link fails to link.
function(tessarine_no_undefined name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# tessarine_link_layers_statically(<program>...): the programs link static
# archives of the layers (<layer>_static, made at the end of the
# configuration), through every library they link.
function(tessarine_link_layers_statically)
  set_target_properties(${ARGN} PROPERTIES TESSARINE_STATIC_LAYERS ON)
endfunction()

# Lists the targets of a folder and of the folders below it.
function(_tessarine_targets_below folder result)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _tessarine_targets_below(${child} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# Makes <layer>_static for each layer: an archive of the layer's own objects
# that links what the layer links, the static archives in place of the
# layers. Every other library and program of the project then links a layer
# as its static archive when the program being linked asks for them
# (TESSARINE_STATIC_LAYERS), else as the shared library. Called once, at the
# end of the top folder, when every folder has added its sources and links.
function(tessarine_make_static_programs)
  if(NOT TESSARINE_SHARED_LAYERS)
    return()
  endif()
  get_property(layers GLOBAL PROPERTY TESSARINE_LAYERS)
  foreach(layer IN LISTS layers)
    add_library(${layer}_static STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${layer}>)
    set_target_properties(${layer}_static PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      get_target_property(value ${layer} INTERFACE_${property})
      if(value)
        set_property(TARGET ${layer}_static PROPERTY INTERFACE_${property} "${value}")
      endif()
    endforeach()
    get_target_property(links ${layer} LINK_LIBRARIES)
    get_target_property(public ${layer} INTERFACE_LINK_LIBRARIES)
    set(mapped)
    foreach(link IN LISTS links)
      set(item ${link})
      if(link IN_LIST layers)
        set(item ${link}_static)
      endif()
      # What the layer links privately, its users link but don't compile with.
      if(NOT link IN_LIST public)
        set(item "$<LINK_ONLY:${item}>")
      endif()
      list(APPEND mapped "${item}")
    endforeach()
    set_property(TARGET ${layer}_static PROPERTY INTERFACE_LINK_LIBRARIES "${mapped}")
  endforeach()

  _tessarine_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    if(target IN_LIST layers OR target MATCHES "_static$")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(links ${target} ${property})
      if(NOT links)
        continue()
      endif()
      set(mapped)
      foreach(link IN LISTS links)
        foreach(layer IN LISTS layers)
          # The layer's name as a whole word, bare or inside $<LINK_ONLY:...>.
          string(REGEX REPLACE "(^|[:>,])${layer}($|[>,])"
                 "\\1$<IF:$<BOOL:$<TARGET_PROPERTY:TESSARINE_STATIC_LAYERS>>,${layer}_static,${layer}>\\2"
                 link "${link}")
        endforeach()
        list(APPEND mapped "${link}")
      endforeach()
      set_property(TARGET ${target} PROPERTY ${property} "${mapped}")
    endforeach()
  endforeach()
endfunction()

# Backend modules: the backends whose libraries the program needs only for
# some work (text recognition, speech, sound, zip archives, PDFs, the
# PostgreSQL sync server, the keyring, spell checking, QR codes, HTML) are
# shared modules of their own, "tessarine-<name>.so", which the platform
# layer loads the first time the work is asked for (BackendModule). They
# link their own libraries and Qt, never a layer: what they use of the
# platform layer they take from the program that loads them (the programs
# export their symbols, tessarine_host_modules) or, in test programs, from
# the shared platform library. Test programs may also link a module to use
# its classes directly.
include(GNUInstallDirs)
# Where the program looks for them once installed (beside "lib/tessarine"
# next to its own folder, which also finds them when the installation was
# moved to another prefix).
set(TESSARINE_MODULE_INSTALL_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/tessarine)
set(TESSARINE_MODULE_BUILD_DIR ${PROJECT_BINARY_DIR}/lib/tessarine)
if(NOT TARGET tessarine_modules)
  add_custom_target(tessarine_modules)
endif()

# tessarine_add_module(<target> NAME <name> SOURCES ... [DEPS ...])
function(tessarine_add_module target)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME tessarine-${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${TESSARINE_MODULE_BUILD_DIR})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Qt6::Core PRIVATE ${ARG_DEPS})
  # A program that links a module (tests and benchmarks use its classes)
  # links the platform layer too, for what the module takes from it, also
  # when the program itself uses none of it (the compiler's default
  # --as-needed would leave it out).
  target_link_libraries(${target} INTERFACE tess_platform)
  target_link_options(${target} INTERFACE -Wl,--no-as-needed)
  # A module's entry points are looked up by name and return Qt types: they
  # are C++ functions with unmangled names, never called from C.
  target_compile_options(${target} PRIVATE ${TESSARINE_WARNINGS}
                                           $<$<CXX_COMPILER_ID:Clang>:-Wno-return-type-c-linkage>)
  add_dependencies(tessarine_modules ${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tessarine)
endfunction()

# tessarine_host_modules(<program>...): the programs load the backend
# modules, which take the platform layer's symbols from them.
function(tessarine_host_modules)
  set_target_properties(${ARGN} PROPERTIES ENABLE_EXPORTS ON)
  foreach(program IN LISTS ARGN)
    add_dependencies(${program} tessarine_modules)
  endforeach()
endfunction()

# tessarine_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One library per layer folder; the folder itself is the include root of its
# headers, so code includes "<folder>/<Header>.h" from the repository root.
function(tessarine_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  # Every layer is a real library from the start, so its subfolders can add
  # their sources with target_sources() whether or not the folder itself has
  # any.
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// Keeps the ${name} library non-empty.\n")
  endif()
  # The tests' own support libraries stay static: they link the test
  # session's singletons, which must exist once per test program.
  cmake_path(IS_PREFIX TESSARINE_TESTS_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE in_tests)
  if(in_tests)
    add_library(${name} STATIC ${ARG_SOURCES} ${anchor})
  else()
    add_library(${name} ${TESSARINE_LAYER_TYPE} ${ARG_SOURCES} ${anchor})
    tessarine_register_layer(${name})
  endif()
  # A library's files compile sixteen to a unit: most of a file's time is the
  # parsing of the headers it shares with its neighbours. A file that can't
  # share a unit is named in cmake/UnityApart.cmake.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  tessarine_no_undefined(${name})
  # The anchor also lists the sources the subfolders add. With Ninja the moc
  # step only reruns when a file it read last time changes; the anchor is one
  # of them, so a new Q_OBJECT class in a subfolder is noticed without a clean
  # build. (file(GENERATE) rewrites it only when the list changes.)
  file(GENERATE OUTPUT ${anchor} CONTENT
       "// Keeps the ${name} library non-empty.\n// $<JOIN:$<TARGET_PROPERTY:${name},SOURCES>, >\n")
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE ${TESSARINE_WARNINGS})
  # Each file of a layer costs mostly the parsing of the Qt headers every
  # layer uses: they are parsed once per layer.
  if(NOT in_tests)
    target_precompile_headers(
      ${name} PRIVATE <QByteArray> <QDateTime> <QDebug> <QHash> <QList> <QObject> <QPointer>
      <QString> <QStringList> <QVariant> <QWidget> <QTimer> <QEvent> <QPainter> <QUrl>)
  endif()
endfunction()

# Where the servers a CTest run shares announce themselves.
set(TESSARINE_TEST_SERVERS ${PROJECT_BINARY_DIR}/test-servers)

# tessarine_needs_moc(<result> <sources>...): whether a source, or the
# header of the same name beside it, declares a class or namespace moc reads.
function(tessarine_needs_moc result)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
    foreach(file IN ITEMS ${source} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(declared)
          set(${result} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# tessarine_add_test(<name> SOURCES ... DEPS ... [X11] [LABELS ...]
#                    [SERVERS postgres])
# A GoogleTest executable run through CTest. Every test gets a private HOME and
# XDG folders and stub openers from tess_test_support's main(); X11 tests also
# get their own Xvfb, window manager and D-Bus session bus. SERVERS postgres:
# under CTest the program's PostgresCluster is a fresh database on the run's
# one server (the fixture "postgres", tests/support) instead of a cluster of
# its own.
function(tessarine_add_test name)
  cmake_parse_arguments(ARG "X11" "TIMEOUT" "SOURCES;DEPS;LABELS;SERVERS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The files of one test program compile as one unit: each test file costs
  # mostly the parsing of the Qt and GoogleTest headers it shares with the
  # others.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  # Few test programs declare a class of their own that needs moc: the
  # others skip the moc step, which read every file of the program.
  tessarine_needs_moc(needs_moc ${ARG_SOURCES})
  if(NOT needs_moc)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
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
  tessarine_host_modules(${name})
  # The moc step's output of a test program is mostly empty: loading the
  # precompiled header (GoogleTest, Qt Widgets) would cost more than it.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  # Test programs keep their symbols but not their line tables: with every
  # layer linked in statically (TESSARINE_SHARED_LAYERS off), the debug
  # sections were nine tenths of each program and most of the link time.
  target_link_options(${name} PRIVATE -Wl,--strip-debug)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT})
  if(TESSARINE_SANITIZE)
    # The sanitizers' reports end the test (and every program it starts) at
    # the first fault, with its stack; the libraries' own leaks are not ours.
    # A module preloaded into a program (LD_PRELOAD) comes before the
    # sanitizer's runtime, which the runtime would refuse.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:verify_asan_link_order=0"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
      "LSAN_OPTIONS=suppressions=${TESSARINE_TESTS_SOURCE_DIR}/support/leak-suppressions.txt")
  endif()
  foreach(server IN LISTS ARG_SERVERS)
    if(NOT server STREQUAL "postgres")
      message(FATAL_ERROR "${name}: no shared test server ${server}")
    endif()
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED ${server})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 TESSARINE_TEST_SERVERS=${TESSARINE_TEST_SERVERS})
  endforeach()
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
