# Precompiled headers for the targets that parse the same large libraries in
# every file: GoogleTest (every test), Qt (the window, the charts and their
# tests), CLI11 (the command lines) and pybind11 (the Python module). Parsing
# GoogleTest and gmock alone is some two seconds a file, CLI11 three, and a
# build compiles each test file twice (release and sanitizers), so these
# headers are parsed once per target instead.
#
# Only headers of libraries the target links are precompiled: the choice is
# made here, from each target's own link list, rather than in every folder's
# CMakeLists.txt. The engine's libraries (model, run, experiment, results) get
# none: their files are small and their headers are the project's own.
# A precompiled header adds declarations only; no file's code changes, and
# every file still includes what it uses (scripts/lint.sh reads the
# compilation database without the precompiled header to check just that).
option(KELVANE_PRECOMPILED_HEADERS "Parse GoogleTest, Qt, CLI11 and pybind11 once per target" ON)

# The standard headers most tests and front ends use, parsed with the others.
set(kelvane_common_standard_headers
  <algorithm> <cmath> <cstdint> <filesystem> <functional> <memory> <optional>
  <string> <string_view> <vector>)

# Every target defined in `folder` and the folders below it.
function(kelvane_targets_under folder result)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    kelvane_targets_under(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

function(kelvane_precompile_headers)
  if(NOT KELVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  kelvane_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT libraries)
      continue()
    endif()
    set(headers "")
    if(libraries MATCHES "GTest::")
      list(APPEND headers <gtest/gtest.h>)
    endif()
    if(libraries MATCHES "GTest::gmock")
      list(APPEND headers <gmock/gmock.h>)
    endif()
    if(libraries MATCHES "CLI11::CLI11")
      list(APPEND headers <CLI/CLI.hpp>)
    endif()
    if(libraries MATCHES "pybind11::")
      list(APPEND headers <pybind11/pybind11.h> <pybind11/numpy.h> <pybind11/stl.h>)
    endif()
    if(libraries MATCHES "Qt6::Widgets")
      list(APPEND headers <QApplication> <QWidget> <QPainter> <QImage> <QString>)
    elseif(libraries MATCHES "Qt6::Gui")
      list(APPEND headers <QPainter> <QImage> <QString>)
    endif()
    if(headers)
      target_precompile_headers(${target} PRIVATE ${headers} ${kelvane_common_standard_headers})
    endif()
  endforeach()
endfunction()
