cmake_minimum_required(VERSION 3.25)
# Installs the desktop component into a scratch prefix and checks that the
# desktop entry, the icon and the AppStream description arrive under the names
# desktops and software centres look for.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component desktop --prefix "${PREFIX}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry "${PREFIX}/${DATADIR}/applications/kelvane.desktop")
set(icon "${PREFIX}/${DATADIR}/icons/hicolor/32x32/apps/kelvane.png")
set(metainfo "${PREFIX}/${DATADIR}/metainfo/io.github.kelvane.Kelvane.metainfo.xml")
foreach(installed IN ITEMS "${entry}" "${icon}" "${metainfo}")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

file(SHA256 "${icon}" installed_icon)
file(SHA256 "${SOURCE_DIR}/kelvane-icon.png" source_icon)
if(NOT installed_icon STREQUAL source_icon)
  message(FATAL_ERROR "the installed icon differs from ${SOURCE_DIR}/kelvane-icon.png")
endif()

file(STRINGS "${entry}" lines)
foreach(expected IN ITEMS "Name=Kelvane" "Exec=kelvane" "Icon=kelvane")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks the line ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
