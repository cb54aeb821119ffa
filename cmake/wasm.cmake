# Settings every WebAssembly target shares (the wasm preset, emscripten).
# C++ exceptions carry the program's faults, so they must be on at compile and
# link time; the element tables need memory to grow past the initial heap.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/wasm_bit_cast.h")
add_link_options(
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sSINGLE_FILE=1
  -sEXIT_RUNTIME=1)
