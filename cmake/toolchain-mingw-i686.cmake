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
# 32-bit programs cannot run on this kind of machine: built, not run.
