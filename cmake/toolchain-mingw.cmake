# Cross-compiling for Windows with the MinGW-w64 posix-thread compilers (std::thread needs them).
# VELMOR_TRIPLET names the target: x86_64-w64-mingw32 or i686-w64-mingw32. The presets set it, and so
# does scripts/build-mingw-deps.sh, which builds the third-party libraries with this same file.
# CMake reads this file again in try_compile projects, which get the variables passed on, and in
# the processes that look for a language's compiler (NASM for libjpeg-turbo), which see only the
# environment: so the values travel in both.
foreach(var VELMOR_TRIPLET VELMOR_FIND_ROOT_EXTRA)
  if(NOT ${var} AND DEFINED ENV{${var}})
    set(${var} "$ENV{${var}}")
  endif()
  set(ENV{${var}} "${${var}}")
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMOR_TRIPLET VELMOR_FIND_ROOT_EXTRA)
if(NOT VELMOR_TRIPLET MATCHES "^(x86_64|i686)-w64-mingw32$")
  message(FATAL_ERROR "set VELMOR_TRIPLET to x86_64-w64-mingw32 or i686-w64-mingw32")
endif()
set(CMAKE_SYSTEM_NAME Windows)
if(VELMOR_TRIPLET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
  # The i686 build requires SSE2 (-msse2 -mfpmath=sse), as every Windows release since Windows 8
  # does: float and double arithmetic in SSE registers rounds each step like the x86-64 build (x87
  # keeps extended precision between steps), and the SSE2 fast paths are the same on both builds.
  # long double stays on the x87 unit. The win32 preset sets the same flags, so a build folder
  # configured before gets them too.
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
  # Test programs run under the 32-bit Wine loader, which this kind of machine starts through
  # qemu's user-mode emulation (scripts/install-i386-runner.sh); scripts/wine-env.sh chooses the
  # prefix.
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
endif()
set(CMAKE_C_COMPILER ${VELMOR_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMOR_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMOR_TRIPLET}-windres)
# VELMOR_FIND_ROOT_EXTRA: the libraries' own install prefix while they are built.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMOR_TRIPLET} ${VELMOR_FIND_ROOT_EXTRA})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# Static: without it the posix compilers leave a dependency on libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
