# Cross-builds the 32-bit Windows console program with the MinGW-w64 i686
# toolchain. Its posix thread model is the one whose C++ library has std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MERANTOK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MERANTOK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MERANTOK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MERANTOK_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's own tree, never the build
# machine's; programs (the compiler's helpers) from the build machine.
find_program(MERANTOK_MINGW_CXX ${CMAKE_CXX_COMPILER} REQUIRED)
get_filename_component(MERANTOK_MINGW_BIN "${MERANTOK_MINGW_CXX}" DIRECTORY)
get_filename_component(MERANTOK_MINGW_ROOT "${MERANTOK_MINGW_BIN}/../${MERANTOK_MINGW_TRIPLE}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${MERANTOK_MINGW_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floats in SSE registers, so that every conversion to float really rounds:
# the x87 unit would keep float values in extended precision. long double
# stays the x87 extended format.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# One self-contained executable: no runtime DLLs to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
