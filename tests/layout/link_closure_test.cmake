# cmake -DSOURCE_DIR=<tree> -DWORK=<folder> -P link_closure_test.cmake
# The link closure check on the small tree in link_closure/: the configure
# passes when the thread library is only beside the checked libraries, and
# fails naming the whole chain when it is linked directly, privately by a
# library further down, or through an alias.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/outcomes.cmake)

set(chain "top must not link Threads::Threads, and links it:")
set(failures 0)
foreach(case none direct private alias)
  set(expected_none "")
  set(expected_direct "${chain} top -> Threads::Threads")
  set(expected_private "${chain} top -> middle -> leaf -> Threads::Threads")
  set(expected_alias "${chain} top -> middle -> leaf -> Threads::Threads")
  file(REMOVE_RECURSE ${WORK}/${case})
  merantok_expect_outcome(${case} "${expected_${case}}" ""
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/layout/link_closure -B ${WORK}/${case}
      -DCASE=${case} -DMERANTOK_SOURCE_DIR=${SOURCE_DIR})
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the link closure cases went wrong")
endif()
