# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (POSIX threads
# flavour, which std::thread and std::mutex need). JUCE's juceaide stays the
# native one that find_package(JUCE) imports by its absolute path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(QUILLMOOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLMOOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLMOOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLMOOR_MINGW_PREFIX}-windres)

# Libraries and headers come from the MinGW sysroot and from our own prefix
# of static libraries (QUILLMOOR_WINDOWS_DEPS); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMOOR_MINGW_PREFIX} ${QUILLMOOR_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every runtime (libgcc, libstdc++, winpthread) linked in: the module and the
# tools need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
