# 16-bit DOS .COM programs with the host's g++: -m16 code runs in real mode
# on a 386 or later. Nothing of the host's C or C++ library is linked; the
# header-only parts of libstdc++ need g++-multilib's 32-bit headers.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(_dos_flags "-m16 -march=i386 -Os -ffreestanding -fno-pic -fno-pie -fno-stack-protector \
-fno-asynchronous-unwind-tables -mno-red-zone -mpreferred-stack-boundary=2 -mregparm=3 \
-ffunction-sections -fdata-sections -fno-builtin-printf")
set(CMAKE_C_FLAGS_INIT "${_dos_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_dos_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")

# g++ links the image at 0x100 with the program's script (Com.ld, by
# dos_program in CMakeLists.txt), nothing of its own added, so that the
# link-time optimisation of the objects compiled for it runs with the same
# code flags; objcopy makes the .COM. The archives carry that code as
# GCC's intermediate form, hence gcc-ar.
set(CMAKE_AR gcc-ar)
set(CMAKE_RANLIB gcc-ranlib)
set(CMAKE_CXX_LINK_EXECUTABLE
    "g++ <FLAGS> -nostdlib -no-pie -Wl,-m,elf_i386 -Wl,--build-id=none -Wl,--gc-sections <LINK_FLAGS> -Wl,-Map,<TARGET>.map -Wl,--no-warn-rwx-segments -o <TARGET> <OBJECTS> -Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group")
