# Included by the Linux build: the DOS programs built beside it, in
# <build>/dos, by this folder's own project and toolchain (the tests in
# tests/realdos run them in DOSBox; the package ships the two .COM files).
# Needs g++-multilib's 32-bit headers; without them there is no target.
include(ExternalProject)
set(NUMTRAP_DOS_DIR ${PROJECT_BINARY_DIR}/dos)
if(EXISTS /usr/include/x86_64-linux-gnu/gnu/stubs-32.h OR EXISTS /usr/include/gnu/stubs-32.h)
  ExternalProject_Add(dos_images
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/platform/realdos
    BINARY_DIR ${NUMTRAP_DOS_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/platform/realdos/Toolchain.cmake
               -DCMAKE_BUILD_TYPE=MinSizeRel -DNUMTRAP_DOS_TESTS=${NUMTRAP_BUILD_TESTS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
endif()
