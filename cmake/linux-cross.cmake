# Shared by the ARM Linux toolchain files: Debian's GNU cross compiler for
# MERANTOK_CROSS_TRIPLE, the target's headers and libraries from its tree
# under /usr, and its programs run on the build machine under qemu-user
# (MERANTOK_CROSS_QEMU) with that tree as the library root.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${MERANTOK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MERANTOK_CROSS_TRIPLE}-g++)

set(MERANTOK_CROSS_ROOT /usr/${MERANTOK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH "${MERANTOK_CROSS_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${MERANTOK_CROSS_QEMU} -L ${MERANTOK_CROSS_ROOT})

# GCC for ARM fuses multiplies and adds by default, which changes float
# results; the project adds this flag too, but it must hold for every
# target, including any compiled outside the project's options.
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")
