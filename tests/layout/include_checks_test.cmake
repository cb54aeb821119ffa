# cmake -DWORK=<folder> -P include_checks_test.cmake
# library_includes_test.cmake, include_graph_test.cmake and
# contributing_paths_test.cmake on a small tree written here: each passes on
# the tree as its CONTRIBUTING.md says, and names the file, the edge, the row
# or the path that differs from it. A build tree inside the tree is not read.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/outcomes.cmake)

set(failures 0)
# Runs `script` on the tree, as merantok_expect_outcome holds it.
function(expect label script expected absent)
  merantok_expect_outcome("${label}: ${script}" "${expected}" "${absent}"
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}/tree -DLIBRARY_FOLDERS=host,design
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script})
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(graph_heading "| folder | its sources include | its tests also include |\n| --- | --- | --- |\n")
set(graph_rows
  "| `host/` | | |\n"
  "| `design/` | `host/` | `tests/support/` `tools/x/` |\n"
  "| `tools/x/` | `design/` | |\n"
  "| `tests/support/` | | |\n")
function(write_contributing)
  string(JOIN "" rows ${ARGN})
  file(WRITE ${WORK}/tree/CONTRIBUTING.md "# Contributing\n\n## Layout\n\n${graph_heading}${rows}\n"
    "Headers such as `host/a.h` and `design/b.h`, the manual `man/<tool>.1` and the\n"
    "program `build/release/bin/x`.\n")
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/tree/host/a.h "#pragma once\n")
file(WRITE ${WORK}/tree/design/b.h "#pragma once\n#include \"host/a.h\"\n")
file(WRITE ${WORK}/tree/design/b.cpp "#include \"design/b.h\"\n#include <vector>\n")
file(WRITE ${WORK}/tree/design/b_test.cpp
  "#include \"design/b.h\"\n#include \"tests/support/p.h\"\n  #  include \"tools/x/y.h\"\n")
file(WRITE ${WORK}/tree/tools/x/y.h "#pragma once\n#include \"design/b.h\"\n")
file(WRITE ${WORK}/tree/tests/support/p.h "#pragma once\n")
file(WRITE ${WORK}/tree/build/release/z.cpp "#include \"tools/x/y.h\"\n#include \"host/a.h\"\n")
file(WRITE ${WORK}/tree/other/CMakeCache.txt "")
file(WRITE ${WORK}/tree/other/w.cpp "#include \"tools/x/y.h\"\n")
write_contributing(${graph_rows})

expect("as written" library_includes_test.cmake "" "")
expect("as written" include_graph_test.cmake "" "")
expect("as written" contributing_paths_test.cmake "" "")

# A library's own source that includes a tool's header, where its test may.
file(APPEND ${WORK}/tree/design/b.cpp "#include \"tools/x/y.h\"\n")
expect("tool header" library_includes_test.cmake
  "a library includes a tool's header: design/b.cpp includes \"tools/x/y.h\"" "b_test.cpp")
expect("tool header" include_graph_test.cmake
  "design/: its sources include tools/x/ (design/b.cpp), the row does not say so" "")
file(WRITE ${WORK}/tree/design/b.cpp "#include \"design/b.h\"\n")

# Rows that differ from the code.
set(rows ${graph_rows})
list(REMOVE_AT rows 0)
write_contributing("| `host/` | `design/` | |\n" ${rows})
expect("extra edge" include_graph_test.cmake
  "host/: the row says its sources include design/, and that is not so" "")
list(REMOVE_AT graph_rows 2)
write_contributing(${graph_rows})
expect("missing row" include_graph_test.cmake "tools/x/ has C++ sources and no row" "")
write_contributing(${graph_rows} "| `tools/x/` | `design/` | |\n" "| `web/` | | |\n")
expect("row without sources" include_graph_test.cmake "web/ has a row and no C++ sources" "")
write_contributing("| `host/` | | |\n" "| `design/` | `host/` `tests/support/` | `tools/x/` |\n"
  "| `tools/x/` | `design/` | |\n" "| `tests/support/` | | |\n")
expect("test edge as a source's" include_graph_test.cmake
  "design/: only its tests include tests/support/ (design/b_test.cpp), the row does not say so" "")
file(WRITE ${WORK}/tree/CONTRIBUTING.md "# Contributing\n\nThe tests of `design/b_test.cpp` and `design/c.cpp`.\n")
expect("no graph" include_graph_test.cmake "CONTRIBUTING.md has no include graph" "")
expect("a path gone" contributing_paths_test.cmake
  "CONTRIBUTING.md names what the tree does not hold: design/c.cpp" "b_test")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the include checks' cases went wrong")
endif()
