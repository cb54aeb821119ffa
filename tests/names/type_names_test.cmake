# cmake -DSOURCE_DIR=<tree> -DNAMES_CHECK=<names_check> -P type_names_test.cmake
# No name given to two types anywhere in the tree, and every exception named
# E + PascalCase: names_check over every C++ file the layout checks read.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../layout/sources.cmake)

merantok_tree_sources(${SOURCE_DIR} sources)
execute_process(COMMAND ${NAMES_CHECK} scan ${SOURCE_DIR} ${sources}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${out}${err}")
endif()
message(STATUS "${out}")
