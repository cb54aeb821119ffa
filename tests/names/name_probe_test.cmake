# cmake -DNAMES_CHECK=<names_check> -DCOMPILER=<c++> -DWORK=<folder> -P name_probe_test.cmake
# The probe of small headers, compiled: it passes where each name is one
# type's (a type passed on under its own name included), and stops at the
# name of a class, a template, an alias or an unnamed namespace's type that
# two namespaces declare.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../layout/outcomes.cmake)

set(header_one [[
namespace merantok::one {
struct Tone {};
template <typename T, int kSize = 3>
struct Tgrid {};
}  // namespace merantok::one
]])
set(header_two [[
namespace merantok::two {
enum class Ttwo { kA };
using Tthree = int;
using Tone = one::Tone;
}  // namespace merantok::two
]])
set(header_class [[
namespace merantok::two::inner {
class Tone;
}
]])
set(header_template [[
namespace merantok {
template <typename Cell, int kCount>
class Tgrid;
}
]])
set(header_alias [[
namespace merantok::one {
using Ttwo = long;
}
]])
set(header_unnamed [[
namespace merantok::three {
namespace {
struct Tthree {};
}  // namespace
}  // namespace merantok::three
]])

# Each case: its headers, then the name that is ambiguous ("" for none).
set(cases
  "apart|one,two|"
  "class|one,class|Tone"
  "template|one,template|Tgrid"
  "alias|two,alias|Ttwo"
  "unnamed|two,unnamed|Tthree"
)
set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry};")
  list(GET fields 0 case)
  list(GET fields 1 names)
  list(GET fields 2 ambiguous)
  string(REPLACE "," ";" names "${names}")
  set(dir ${WORK}/${case})
  file(REMOVE_RECURSE ${dir})
  set(headers)
  foreach(name IN LISTS names)
    file(WRITE ${dir}/fixture/${name}.h "#pragma once\n${header_${name}}")
    list(APPEND headers fixture/${name}.h)
  endforeach()
  set(before ${failures})
  merantok_expect_outcome("${case}: names_check probe" "" ""
    COMMAND ${NAMES_CHECK} probe ${dir} ${dir}/probe.h ${headers})
  if(failures EQUAL before)
    if(NOT ambiguous STREQUAL "")
      set(ambiguous "'${ambiguous}' is ambiguous")
    endif()
    merantok_expect_outcome("${case}: the probe compiled" "${ambiguous}" ""
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
        ${COMPILER} -std=c++20 -fsyntax-only -I${dir} -x c++ ${dir}/probe.h)
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the probe's cases went wrong")
endif()
