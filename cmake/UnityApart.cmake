# The files of a layer that compile apart from the unit their neighbours
# share: each defines, in its own anonymous namespace, a helper or constant of
# the same name as another file of its layer does.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/platform/clipboard/X11SelectionReader.cpp
  ${PROJECT_SOURCE_DIR}/platform/cloud/sql/CloudSqlStore.cpp
  ${PROJECT_SOURCE_DIR}/platform/plist/KeyedRecordArchive.cpp
  ${PROJECT_SOURCE_DIR}/platform/x11/TaskbarVisibility.cpp
  TARGET_DIRECTORY tess_platform PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/foundation/accessibility/RefusedKeyFilter.cpp
  TARGET_DIRECTORY tess_foundation PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/menus/preview/PreviewContent.cpp
  ${PROJECT_SOURCE_DIR}/menus/rows/TrayClipRowContent.cpp
  TARGET_DIRECTORY tess_menus PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
