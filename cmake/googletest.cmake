# The one GoogleTest lookup, for the tests and the fault tests alike.
set(PSION_GTEST_SOURCE "" CACHE PATH
    "GoogleTest's sources, to build it with the project's compiler and standard library")
if(PSION_GTEST_SOURCE)
  # A packaged GoogleTest is built for the system's standard library; with
  # another one (libc++) it must be compiled alongside the tests.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${PSION_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest CONFIG QUIET)
  if(NOT GTest_FOUND)
    find_package(GTest QUIET)
  endif()
  if(NOT GTest_FOUND)
    message(FATAL_ERROR
      "GoogleTest was not found. On Debian or Ubuntu: apt-get install libgtest-dev "
      "(or configure with -DPSION_TESTS=OFF to build the tools alone).")
  endif()
endif()
