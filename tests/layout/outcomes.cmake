# How the checks' own tests hold a check to its outcome on a case of theirs.

# merantok_expect_outcome(<label> <expected> <absent> COMMAND <command>...)
# Runs the command. With `expected` "" it must succeed; otherwise it must fail
# with `expected` in what it writes, and without `absent` (unless ""). Blanks
# and line breaks count as one blank, since CMake wraps its messages at the
# width of a terminal. A miss says so with the label and counts one more in
# the caller's `failures`.
function(merantok_expect_outcome label expected absent)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "COMMAND")
  execute_process(COMMAND ${arg_COMMAND}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  set(fault "")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      set(fault "failed where it should pass: ${said}")
    endif()
  elseif(status EQUAL 0)
    set(fault "passed where it should fail with \"${expected}\"")
  else()
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
      set(fault "failed without \"${expected}\": ${said}")
    elseif(NOT absent STREQUAL "")
      string(FIND "${said}" "${absent}" at)
      if(NOT at EQUAL -1)
        set(fault "failed naming \"${absent}\" too: ${said}")
      endif()
    endif()
  endif()
  if(NOT fault STREQUAL "")
    message(SEND_ERROR "${label}: ${fault}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()
