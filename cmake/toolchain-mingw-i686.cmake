# Cross-compiling for Windows i686 with the MinGW-w64 posix-thread compilers (std::thread needs them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VELMOR_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMOR_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMOR_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMOR_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VELMOR_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# Static: without it the posix compilers leave a dependency on libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The win32 preset compiles for SSE2 (-msse2 -mfpmath=sse), as every Windows release since
# Windows 8 requires: float and double arithmetic in SSE registers rounds each step like the x86-64
# build (x87 keeps extended precision between steps), and the SSE2 fast paths are the same on both
# builds. long double stays on the x87 unit. The preset rather than this file sets the flags, so a
# build folder configured before gets them too.
# Test programs run under the 32-bit Wine loader, which this kind of machine starts through qemu's
# user-mode emulation (scripts/install-i386-runner.sh); scripts/wine-env.sh chooses the prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
