# cmake -DSOURCE_DIR=<tree> -P contributing_paths_test.cmake
# Every file and folder CONTRIBUTING.md names in backquotes ("`resolver/crew.cpp`",
# "`tests/names/`") is in the tree, so that its walk through a run and its list of
# the files that carry the exact bytes follow the code when files move. A name
# with a placeholder ("`man/<tool>.1`") or in a build tree ("`build/...`") is not
# a file of the tree.
cmake_minimum_required(VERSION 3.25)

file(READ ${SOURCE_DIR}/CONTRIBUTING.md text)
string(REGEX MATCHALL "`[^` \n]+`" quoted "${text}")
set(missing)
set(count 0)
foreach(name IN LISTS quoted)
  string(REGEX REPLACE "^`(.*)`$" "\\1" name "${name}")
  if(NOT name MATCHES "^\\.?[A-Za-z0-9_-]+(/[A-Za-z0-9_.-]+)+/?$" OR name MATCHES "^build/")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  if(NOT EXISTS ${SOURCE_DIR}/${name} AND NOT name IN_LIST missing)
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "CONTRIBUTING.md names what the tree does not hold:\n  ${text}")
endif()
message(STATUS "the ${count} paths CONTRIBUTING.md names are in the tree")
