# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads flavour, GCC 12):
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
# The result needs no DLL that Windows lacks: the C and C++ runtimes and winpthread are linked
# statically. KYV_WINDOWS_DEPS_PREFIX is where the cross-built codec and image libraries are.
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (_kyv_triple x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${_kyv_triple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${_kyv_triple}-g++-posix)
set (CMAKE_RC_COMPILER ${_kyv_triple}-windres)
set (CMAKE_AR ${_kyv_triple}-ar CACHE FILEPATH "")
set (CMAKE_RANLIB ${_kyv_triple}-ranlib CACHE FILEPATH "")

# Only the MinGW sysroot and our own cross-built libraries are searched for libraries and headers;
# programs (the framework's helper tool among them) are the build machine's.
set (CMAKE_FIND_ROOT_PATH /usr/${_kyv_triple})
if (KYV_WINDOWS_DEPS_PREFIX)
    list (APPEND CMAKE_FIND_ROOT_PATH "${KYV_WINDOWS_DEPS_PREFIX}")
    list (APPEND CMAKE_PREFIX_PATH "${KYV_WINDOWS_DEPS_PREFIX}")
endif ()
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Passed on to try_compile projects (the framework's architecture check among them).
list (APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KYV_WINDOWS_DEPS_PREFIX)

# -static: libgcc, libstdc++ and winpthread go into each binary; Windows' own DLLs are still
# imported through their import libraries.
set (CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The framework is the build machine's (Debian's juce-modules-source and juce-tools): sources,
# build files and its helper tool juceaide, which runs here.
set (JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE build files")
