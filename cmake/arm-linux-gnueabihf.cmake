# Cross-builds for 32-bit ARM Linux with hardware floating point. long double
# is a plain double there and there is no 128-bit integer: the software
# extended type takes its portable 64-bit path.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(MERANTOK_CROSS_TRIPLE arm-linux-gnueabihf)
set(MERANTOK_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
