# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads flavour, for std::thread and
# std::mutex). Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(BL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BL_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${BL_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# Libraries and packages come from the compiler's own root and from the install prefixes of libraries
# cross-built for the target (BL_WINDOWS_DEPS_PREFIXES: glbinding, libpng; see scripts/windows/build-deps.sh);
# programs always from the build machine.
set(BL_WINDOWS_DEPS_PREFIXES "" CACHE STRING "Install prefixes of libraries cross-built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${BL_MINGW_TRIPLE} ${BL_WINDOWS_DEPS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs built for Windows run through Wine when ctest or gtest_discover_tests needs them.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

# Programs (the stand-in host, the tests) link the compiler's runtimes and zlib statically, so that they,
# like the plug-ins, import only system DLLs and run anywhere without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(ZLIB_USE_STATIC_LIBS ON)
