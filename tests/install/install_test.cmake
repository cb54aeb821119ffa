# cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DVERSION=...
#       -DWITH_REPORT_TOOL=0|1 -P install_test.cmake
# Installs the build into PREFIX, checks that exactly the delivered files are
# there, and runs the installed programs.
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

# The installed programs run in the C locale, whatever the caller's.
set(ENV{LC_ALL} C)
unset(ENV{LANGUAGE})
unset(ENV{LOCPATH})

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  fail("cmake --install failed (${status}):\n${output}")
endif()

# What an install must hold, and nothing more: no reference build, no tests,
# no benchmarks.
set(programs merantok merantok-catalogue merantok-design)
if(WITH_REPORT_TOOL)
  list(APPEND programs merantok-report)
endif()
set(expected share/doc/merantok/README.md share/doc/merantok/LICENSE
  share/doc/merantok/copyright share/doc/merantok/changelog.gz)
foreach(program IN LISTS programs)
  list(APPEND expected bin/${program})
endforeach()
file(GLOB notes RELATIVE ${SOURCE_DIR}/docs ${SOURCE_DIR}/docs/*.md)
if(NOT notes)
  fail("docs/ holds no notes")
endif()
foreach(note IN LISTS notes)
  list(APPEND expected share/doc/merantok/docs/${note})
endforeach()
file(GLOB pages RELATIVE ${SOURCE_DIR}/man ${SOURCE_DIR}/man/*.1)
foreach(page IN LISTS pages)
  list(APPEND expected share/man/man1/${page}.gz)
endforeach()
file(GLOB catalogues RELATIVE ${SOURCE_DIR}/examples/catalogues ${SOURCE_DIR}/examples/catalogues/*.in)
foreach(catalogue IN LISTS catalogues)
  list(APPEND expected share/merantok/catalogues/${catalogue})
endforeach()
foreach(required merantok.1 merantok-catalogue.1 merantok-design.1)
  if(NOT required IN_LIST pages)
    fail("man/${required} is missing")
  endif()
endforeach()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  fail("installed:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()

# Installed files are the sources' bytes (each "source=installed"); man
# pages carry the release.
set(copies README.md=share/doc/merantok/README.md)
foreach(catalogue IN LISTS catalogues)
  list(APPEND copies examples/catalogues/${catalogue}=share/merantok/catalogues/${catalogue})
endforeach()
foreach(note IN LISTS notes)
  list(APPEND copies docs/${note}=share/doc/merantok/docs/${note})
endforeach()
foreach(copy IN LISTS copies)
  string(REPLACE "=" ";" copy "${copy}")
  list(GET copy 0 source)
  list(GET copy 1 installed_file)
  file(SHA256 ${SOURCE_DIR}/${source} want)
  file(SHA256 ${PREFIX}/${installed_file} got)
  if(NOT want STREQUAL got)
    fail("${installed_file} differs from its source ${source}")
  endif()
endforeach()
# The pages are compressed as Debian wants them (gzip -9n: no name, no time)
# and read back here for the checks below.
set(unpacked ${PREFIX}/unpacked-pages)
file(MAKE_DIRECTORY ${unpacked})
foreach(page IN LISTS pages)
  set(compressed ${PREFIX}/share/man/man1/${page}.gz)
  file(READ ${compressed} header LIMIT 9 HEX)
  if(NOT header STREQUAL "1f8b08000000000002")
    fail("${page}.gz is not compressed with gzip -9n: its header is ${header}")
  endif()
  execute_process(COMMAND gzip -dc ${compressed} OUTPUT_FILE ${unpacked}/${page}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${page}.gz does not decompress")
  endif()
endforeach()
foreach(page IN LISTS pages)
  file(STRINGS ${unpacked}/${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"merantok ${VERSION}\"")
    fail("${page}: the title line does not name merantok ${VERSION}: ${title}")
  endif()
endforeach()

# The pages format without a warning, where groff is at hand.
find_program(GROFF groff)
if(GROFF)
  foreach(page IN LISTS pages)
    execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${unpacked}/${page}
      RESULT_VARIABLE status ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
      fail("${page} does not format cleanly:\n${warnings}")
    endif()
  endforeach()
endif()

foreach(program IN LISTS programs)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "${program} ${VERSION}\n" OR NOT errors STREQUAL "")
    fail("${program} --version: status ${status}, output '${output}', errors '${errors}'")
  endif()
endforeach()

# The licence as it stands, and the copyright file in Debian's machine-readable
# form holding its terms.
file(READ ${SOURCE_DIR}/LICENSE licence)
file(READ ${PREFIX}/share/doc/merantok/LICENSE installed_licence)
if(NOT installed_licence STREQUAL licence OR NOT licence MATCHES "Copyright \\(c\\) 2026 The merantok developers")
  fail("share/doc/merantok/LICENSE is not the MIT licence of the merantok developers")
endif()
file(READ ${PREFIX}/share/doc/merantok/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: 2026 The merantok developers\nLicense: Expat\n"
   OR NOT copyright MATCHES "\n Permission is hereby granted")
  fail("share/doc/merantok/copyright is not the machine-readable copyright:\n${copyright}")
endif()

# The installed catalogues read as meant.
foreach(catalogue IN LISTS catalogues)
  execute_process(COMMAND ${PREFIX}/bin/merantok-catalogue --check
    ${PREFIX}/share/merantok/catalogues/${catalogue}
    RESULT_VARIABLE status OUTPUT_VARIABLE output)
  if(NOT status EQUAL 0)
    fail("merantok-catalogue --check ${catalogue}: status ${status}:\n${output}")
  endif()
endforeach()

# The installed program on an installed catalogue, with the sample answers.
set(run ${PREFIX}/run)
file(MAKE_DIRECTORY ${run})
file(COPY_FILE ${PREFIX}/share/merantok/catalogues/e24-10-1M.in ${run}/rset.in)
execute_process(COMMAND ${PREFIX}/bin/merantok
  WORKING_DIRECTORY ${run}
  INPUT_FILE ${SOURCE_DIR}/examples/answers.txt
  RESULT_VARIABLE status OUTPUT_VARIABLE output)
file(STRINGS ${run}/rcon.txt report)
list(GET report -1 summary)
if(NOT status EQUAL 0 OR NOT output MATCHES "SUCCESSFUL CONFIGURATIONS:[1-9]"
   OR NOT summary MATCHES "^SUCCESSFUL CONFIGURATIONS:[1-9][0-9]*$")
  fail("the installed merantok did not complete a run (status ${status}):\n${output}")
endif()
file(REMOVE_RECURSE ${PREFIX})
