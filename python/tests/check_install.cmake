cmake_minimum_required(VERSION 3.25)
# Installs the Python component as the Debian package does (prefix /usr, into a
# staging folder) and as a user does (a prefix of their own), and checks that
# the package, every extension beside its Python part, lands where Debian's
# python3 looks in each case.
#   -DBUILD_DIR=... -DSCRATCH=... -DPYTHON_VERSION=3.X -DEXTENSIONS=_kelvane,_network_files,...
file(REMOVE_RECURSE "${SCRATCH}")
# prefix | DESTDIR | where the package must be
set(cases
  "/usr|${SCRATCH}/staging|${SCRATCH}/staging/usr/lib/python3/dist-packages/kelvane"
  "${SCRATCH}/local||${SCRATCH}/local/lib/python${PYTHON_VERSION}/dist-packages/kelvane")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 prefix)
  list(GET fields 1 destdir)
  list(GET fields 2 expected)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${destdir}"
            "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component python --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix ${prefix} failed: ${result}")
  endif()
  if(NOT EXISTS "${expected}/__init__.py")
    message(FATAL_ERROR "with the prefix ${prefix} the package is not in ${expected}")
  endif()
  string(REPLACE "," ";" extensions "${EXTENSIONS}")
  foreach(name IN LISTS extensions)
    file(GLOB extension "${expected}/${name}.*.so")
    if(NOT extension)
      message(FATAL_ERROR "with the prefix ${prefix} the extension ${name} is not in ${expected}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
