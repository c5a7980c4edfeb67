# Small helpers shared by the folders' CMakeLists.

function(numtrap_add_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# A part of the tree that needs a library: OPTION is ON (the library is
# required), OFF, or AUTO (built when find_package finds the library).
# Sets RESULT to TRUE or FALSE.
#   numtrap_optional_part(NUMTRAP_TESTS GTest "GoogleTest" NUMTRAP_BUILD_TESTS)
macro(numtrap_optional_part option package what result)
  string(TOUPPER "${${option}}" _want)
  set(${result} FALSE)
  if(_want STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(${package}_FOUND)
      set(${result} TRUE)
    else()
      message(STATUS "${option}: ${what} not found, not built (-D${option}=ON to insist)")
    endif()
  elseif(${option})
    find_package(${package} REQUIRED)
    set(${result} TRUE)
  endif()
endmacro()

# A static library from every .cpp of the given folders (relative to the
# project root), main.cpp excluded. An empty library gets a placeholder so
# that folders still being written never break the build.
function(numtrap_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(_srcs)
  foreach(_d IN LISTS ARG_DIRS)
    file(GLOB _found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${_d}/*.cpp)
    list(FILTER _found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND _srcs ${_found})
  endforeach()
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# The labels of the calling test folder, from its path: its component
# (tests/pfxtool -> pfxtool, tests/termmodel/tmux -> termmodel) and, below
# platform/, the interface and its implementation (tests/platform/tsr/linux
# -> platform, tsr, tsr-linux), so that `ctest -L NAME` runs one part.
function(numtrap_component_labels out)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" _parts "${_rel}")
  list(GET _parts 0 _labels)
  list(LENGTH _parts _n)
  if(_labels STREQUAL "platform" AND _n GREATER 2)
    list(GET _parts 1 _iface)
    list(GET _parts 2 _impl)
    list(APPEND _labels ${_iface} ${_iface}-${_impl})
  endif()
  set(${out} ${_labels} PARENT_SCOPE)
endfunction()

# One GoogleTest program from every .cpp in the calling folder.
#   numtrap_test_dir(test_common LIBS common)
#   numtrap_test_dir(test_e2e_faults LIBS common LABELS e2e)
function(numtrap_test_dir name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs})
  set_property(GLOBAL APPEND PROPERTY NUMTRAP_TEST_PROGRAMS ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    NUMTRAP_BUILD_DIR="${PROJECT_BINARY_DIR}"
    NUMTRAP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  numtrap_component_labels(_labels)
  list(APPEND _labels ${ARG_LABELS})
  list(REMOVE_DUPLICATES _labels)
  # on the folder: every test discovered in it carries them
  set_property(DIRECTORY APPEND PROPERTY LABELS ${_labels})
  set(_props ENVIRONMENT "NUMTRAP_BUILD_DIR=${PROJECT_BINARY_DIR}")
  # NO_PRETTY_VALUES: a case is named by its table's name generator alone, not
  # followed by a dump of its parameter
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${_props})
endfunction()

if(NUMTRAP_FUZZ AND NOT TARGET fuzz_targets)
  add_custom_target(fuzz_targets)  # every fuzz_NAME below; `make fuzz` builds it
endif()

# One libFuzzer target from every .cpp in the calling folder (tests/fuzz/NAME),
# built as build-fuzz/fuzz/fuzz_NAME; its seed corpus is the folder's corpus/.
#   numtrap_fuzz_target(pfx_text LIBS pfxtool_core common)
function(numtrap_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(fuzz_${name} ${_srcs})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz/fuzz_${name}.corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  add_dependencies(fuzz_targets fuzz_${name})
endfunction()

# One benchmark program, build/bench/bench_NAME; `make bench` runs them all.
#   numtrap_bench(scanner SOURCES scanner.cpp LIBS numtrap_core tsr_sim benchmark::benchmark)
function(numtrap_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_${name} PRIVATE
    NUMTRAP_BUILD_DIR="${PROJECT_BINARY_DIR}" NUMTRAP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
