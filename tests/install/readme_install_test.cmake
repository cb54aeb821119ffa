# cmake -DSOURCE_DIR=... -DWORK=... -P readme_install_test.cmake
# A fresh copy of the sources, built with the README's first command and
# installed with its install command, exactly as written there: every program
# the install rules name must be built by then, and each installed one runs.
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

# The commands, as the README writes them.
file(STRINGS ${SOURCE_DIR}/README.md readme)
set(build_command "")
set(install_command "")
foreach(line IN LISTS readme)
  if(build_command STREQUAL "" AND line MATCHES "^cmake --workflow --preset [a-z]+$")
    set(build_command "${line}")
  endif()
  if(install_command STREQUAL "" AND line MATCHES "^(cmake --install [^ ]+ --prefix) ~/.local( |$)")
    set(install_command "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT build_command STREQUAL "cmake --workflow --preset example")
  fail("the README's first command is '${build_command}', not the example workflow")
endif()
if(install_command STREQUAL "")
  fail("the README has no 'cmake --install ... --prefix ~/.local' line")
endif()

# The sources without any build tree or repository.
set(tree ${WORK}/tree)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE_DIR}/ DESTINATION ${tree}
  REGEX "^${SOURCE_DIR}/(build|\\.git)(/|$)" EXCLUDE)

separate_arguments(build_args UNIX_COMMAND "${build_command}")
list(POP_FRONT build_args)
execute_process(COMMAND ${CMAKE_COMMAND} ${build_args}
  WORKING_DIRECTORY ${tree} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  fail("'${build_command}' failed (${status}):\n${output}")
endif()
separate_arguments(install_args UNIX_COMMAND "${install_command} ${prefix}")
list(POP_FRONT install_args)
execute_process(COMMAND ${CMAKE_COMMAND} ${install_args}
  WORKING_DIRECTORY ${tree} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  fail("'${install_command} ${prefix}' failed after '${build_command}' (${status}):\n${output}")
endif()

# Every program the install rules name is there and runs.
file(GLOB programs RELATIVE ${prefix}/bin ${prefix}/bin/*)
foreach(required merantok merantok-catalogue merantok-report)
  if(NOT required IN_LIST programs)
    fail("${required} was not installed; bin/ holds: ${programs}")
  endif()
endforeach()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${prefix}/bin/${program} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output MATCHES "^${program} ")
    fail("the installed ${program} --version: status ${status}, '${output}'")
  endif()
endforeach()
# The example's report is where the README says.
if(NOT EXISTS ${tree}/examples/rcon.txt)
  fail("the example left no examples/rcon.txt")
endif()
file(REMOVE_RECURSE ${WORK})
