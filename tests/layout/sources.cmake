# What the layout checks read of a source tree: its C++ files, which of them
# are tests, and the project headers each includes.

# Every C++ source and header of the tree under `root`, relative to it; build
# trees inside it (a folder holding a CMakeCache.txt, build/) and what a
# package manager fetched are not the project's.
function(merantok_tree_sources root out)
  file(GLOB entries RELATIVE ${root} ${root}/*)
  set(sources)
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY ${root}/${entry} OR entry MATCHES "^(\\.|build$)"
       OR EXISTS ${root}/${entry}/CMakeCache.txt)
      continue()
    endif()
    file(GLOB_RECURSE found RELATIVE ${root}
      ${root}/${entry}/*.h ${root}/${entry}/*.cpp ${root}/${entry}/*.h.in)
    list(FILTER found EXCLUDE REGEX "(^|/)node_modules/")
    list(APPEND sources ${found})
  endforeach()
  list(SORT sources)
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# Whether `path` is a test's source: a test, a helper program a test runs, or
# what a folder's tests share.
function(merantok_is_test_source path out)
  if(path MATCHES "_test\\.cpp$|_probe\\.cpp$|(^|/)test_support\\.h$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The paths of the #include "..." lines of the file.
function(merantok_quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(includes)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND includes "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${includes}" PARENT_SCOPE)
endfunction()

# The folder a file or an included path belongs to: its directory, or ""
# for a bare name, which is found beside the file that includes it.
function(merantok_folder_of path out)
  get_filename_component(folder "${path}" DIRECTORY)
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()
