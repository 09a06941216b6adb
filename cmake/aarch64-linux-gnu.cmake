# Cross-builds for 64-bit ARM Linux with Debian's cross compiler
# (crossbuild-essential-arm64), against the arm64 libraries installed through
# multiarch (/usr/lib/aarch64-linux-gnu). JUCE's juceaide stays the native
# one that find_package(JUCE) imports by its absolute path; programs the build
# itself runs from what it built (DPF's Turtle generator) run under QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUILLMOOR_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUILLMOOR_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUILLMOOR_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUILLMOOR_CROSS_TRIPLET})

# The arm64 libraries' loader is installed by multiarch in /lib, so QEMU needs
# no sysroot of its own.
find_program(QUILLMOOR_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMOOR_QEMU_AARCH64})

# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QUILLMOOR_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(PKG_CONFIG_EXECUTABLE ${QUILLMOOR_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Headers and libraries are the multiarch ones under /usr, which the cross
# compiler searches itself; with the library architecture set, CMake's own
# searches look in the aarch64-linux-gnu folders, never the amd64 ones.
