# Cross-builds for 64-bit ARM Linux. long double is binary128 there, so the
# program computes in the software extended type.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MERANTOK_CROSS_TRIPLE aarch64-linux-gnu)
set(MERANTOK_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
