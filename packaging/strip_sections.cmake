# Run by CPack on the staged files before it packs them: removes the sections
# that Debian's own packages leave out of their programs and shared objects (the
# compilers' .comment and the bare .note), as dh_strip does. Stripping the
# symbols is CPack's own step (CPACK_STRIP_FILES).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")  # an ELF file
    execute_process(
      COMMAND "${CPACK_KELVANE_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "strip failed on ${file}")
    endif()
  endif()
endforeach()
