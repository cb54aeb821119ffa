# cmake -DLOCALES=<folder> -P comma_locale.cmake
# The comma locale the whole-process tests run under (LOCPATH=<folder>,
# LC_ALL=de_DE.UTF-8), generated once per test run as a CTest fixture. It is
# generated beside the folder and moved into place, so that no test ever sees
# it half written. Where it cannot be generated (no localedef, no de_DE
# sources) the folder stays empty and the tests that need it say so and skip.
cmake_minimum_required(VERSION 3.25)

set(locale de_DE.UTF-8)
set(partial ${LOCALES}.partial)
file(REMOVE_RECURSE ${LOCALES} ${partial})
file(MAKE_DIRECTORY ${partial})
find_program(LOCALEDEF localedef)
if(LOCALEDEF)
  # localedef's status also counts warnings; the files are what matters.
  execute_process(COMMAND ${LOCALEDEF} -i de_DE -f UTF-8 ${partial}/${locale}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()
if(EXISTS ${partial}/${locale}/LC_NUMERIC)
  message(STATUS "${locale} generated into ${LOCALES}")
else()
  file(REMOVE_RECURSE ${partial})
  file(MAKE_DIRECTORY ${partial})
  message(STATUS "no ${locale} can be generated here: ${LOCALEDEF} ${output}")
endif()
file(RENAME ${partial} ${LOCALES})
