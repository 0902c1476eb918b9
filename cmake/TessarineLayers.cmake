# The layer chain, lowest first: each entry is one level, the folders on it
# separated by spaces. A folder's code includes headers of its own folder and
# of the levels below its own, never of its level or of one above; a folder's
# library links only libraries of the levels below (the layers whose code it
# calls, not more). The test programs, benchmarks and fuzz targets sit above
# every level.
#
# Both rules are checked from this one list: the configuration stops on a
# link that goes up or sideways (tessarine_check_layer_links), and the test
# layer_include_check (CheckLayerIncludes.cmake) fails on such an include.
set(TESSARINE_LAYER_CHAIN
  # Icons, sounds and the emoji table compiled in.
  "resources"
  # Our services on the desktop's facilities (X11, D-Bus, SQLite, GIO...).
  "platform"
  # Vocabulary, utilities and controls shared by every part; the share
  # helpers' routine.
  "foundation extensions/common"
  # The clip store; the web helper's pages; the share helpers.
  "store editors/ai editors/svg extensions/share extensions/action"
  # The clipboard engine; the web helper.
  "clipboard webhelper"
  # The application shell and tray; the emoji picker.
  "app emoji"
  # The clip menus; sync.
  "menus sync"
  # The clip manager, the clip browser, the preferences.
  "clipmanager browser preferences"
  # The clip windows and editors.
  "editors"
  # The composition root: main() and the wiring of the layers.
  "composition")

# tessarine_layer_of(<path> <level-var> [<folder-var>]): the level of a path
# relative to the repository root (a file or a folder) and the chain folder
# that holds it: the longest folder of the chain it lies in. -1 and an empty
# folder when none does.
function(tessarine_layer_of path level_var)
  set(best_level -1)
  set(best_folder "")
  set(level 0)
  foreach(entry IN LISTS TESSARINE_LAYER_CHAIN)
    string(REPLACE " " ";" folders "${entry}")
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}" length)
      string(LENGTH "${best_folder}" best_length)
      if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
        set(best_level ${level})
        set(best_folder ${folder})
      endif()
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
  set(${level_var} ${best_level} PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} "${best_folder}" PARENT_SCOPE)
  endif()
endfunction()

# Every folder of the chain, lowest level first.
function(tessarine_layer_folders result)
  set(all)
  foreach(entry IN LISTS TESSARINE_LAYER_CHAIN)
    string(REPLACE " " ";" folders "${entry}")
    list(APPEND all ${folders})
  endforeach()
  set(${result} ${all} PARENT_SCOPE)
endfunction()

# Stops the configuration when a target of a chain folder links a library of
# another folder that is not on a lower level. Called once every folder has
# added its targets and links.
function(tessarine_check_layer_links)
  _tessarine_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(problems)
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
    tessarine_layer_of("${folder}" level layer)
    if(level LESS 0)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      if(property STREQUAL "LINK_LIBRARIES" AND type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(value ${target} ${property})
      if(value)
        list(APPEND links ${value})
      endif()
    endforeach()
    list(TRANSFORM links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
    list(REMOVE_DUPLICATES links)
    foreach(link IN LISTS links)
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(link_dir ${link} SOURCE_DIR)
      file(RELATIVE_PATH link_folder ${PROJECT_SOURCE_DIR} ${link_dir})
      tessarine_layer_of("${link_folder}" link_level link_layer)
      if(link_level LESS 0 OR link_layer STREQUAL layer)
        continue()
      endif()
      if(NOT link_level LESS level)
        list(APPEND problems "${target} (${layer}) links ${link} (${link_layer}), which is not below it")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Links against the layer chain (cmake/TessarineLayers.cmake):\n  ${text}")
  endif()
endfunction()
