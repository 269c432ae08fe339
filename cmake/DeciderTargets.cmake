# One static library per source folder. Static initialisers register Lua
# binders, jobs and serialisable types from objects nothing else references, so
# every engine library is linked whole (--whole-archive) wherever it is used:
# an unreferenced object would otherwise be dropped and its registration lost.

# decider_library(NAME DIRECTORY [DEPENDS lib...] [SYSTEM_LIBS lib...])
# Sources are every .cpp directly in DIRECTORY (and the extra directories named
# by SUBDIRS), so adding a file needs no edit here.
function(decider_library name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "SUBDIRS;DEPENDS;SYSTEM_LIBS" ${ARGN})
  set(globs "${ARG_DIRECTORY}/*.cpp")
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND globs "${ARG_DIRECTORY}/${sub}/*.cpp")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources)
    return()  # a folder whose first file has not been written yet
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC decider_flags)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  if(ARG_SYSTEM_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_SYSTEM_LIBS})
  endif()
endfunction()

# Links engine libraries into a program or a test, whole.
function(decider_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# The headers every test program precompiles: the test framework and the
# heavy standard headers most test files include. Only stable headers belong
# here: a change to one rebuilds every test file.
set(DECIDER_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h>
  <algorithm> <atomic> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string> <thread> <vector>)

# GCC 12 loses the system-header mark of libstdc++ code read from a
# precompiled header, and its false bounds warnings on inlined std::string
# code (known false positives at -O2) then surface in test files; they do not
# without the precompiled header. Bounds in tests are checked at run time by
# the sanitizer build.
set(DECIDER_TEST_PCH_OPTIONS
  $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict>)

# The one precompiled header every test program reuses (about 110 MB each, so
# one copy, built once). Its flags must match the test programs'.
function(decider_test_precompiled_headers)
  if(TARGET decider_test_pch)
    return()
  endif()
  add_library(decider_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/precompiled_headers.cpp)
  target_link_libraries(decider_test_pch PRIVATE decider_flags GTest::gtest)
  target_precompile_headers(decider_test_pch PRIVATE ${DECIDER_TEST_PRECOMPILED_HEADERS})
  target_compile_options(decider_test_pch PRIVATE ${DECIDER_TEST_PCH_OPTIONS})
endfunction()

# decider_test(NAME DIRECTORY [LIBS lib...])
# One GoogleTest program per test folder; each test runs as its own CTest case.
function(decider_test name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "SUBDIRS;LIBS;SYSTEM_LIBS" ${ARGN})
  set(globs "${ARG_DIRECTORY}/*.cpp")
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND globs "${ARG_DIRECTORY}/${sub}/*.cpp")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE decider_flags GTest::gtest GTest::gtest_main ${ARG_SYSTEM_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  decider_link_whole(${name} ${ARG_LIBS})
  # Each test program reads GoogleTest and the common standard headers from
  # one shared precompiled header instead of parsing them once per test file.
  decider_test_precompiled_headers()
  target_precompile_headers(${name} REUSE_FROM decider_test_pch)
  target_compile_options(${name} PRIVATE ${DECIDER_TEST_PCH_OPTIONS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
