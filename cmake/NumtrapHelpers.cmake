# Small helpers shared by the folders' CMakeLists.

function(numtrap_add_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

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

# One GoogleTest program from every .cpp in the calling folder.
#   numtrap_test_dir(test_common LIBS common)
function(numtrap_test_dir name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    NUMTRAP_BUILD_DIR="${PROJECT_BINARY_DIR}"
    NUMTRAP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "NUMTRAP_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()
