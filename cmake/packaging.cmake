# The packages `cpack` makes of the install tree: a .tar.gz and a .deb on
# Linux, a .zip of the 32-bit Windows build.
set(CPACK_PACKAGE_NAME merantok)
set(CPACK_PACKAGE_VENDOR "The merantok developers")
set(CPACK_PACKAGE_CONTACT "The merantok developers <merantok@packages.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resistor pairs for a voltage divider from the resistors on hand")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Installed programs without their symbols, as Debian wants them.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  # The C and C++ runtime libraries the programs were linked with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Directories as Debian's own packages have them: 0755, owned by root.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

# What each installed program does, for the package's description.
set(MERANTOK_PROGRAM_TEXT_merantok
    "merantok reads a catalogue of resistor values, optionally widened with every parallel pair, asks for the divider's design values and writes every upper/lower pair that meets the voltage, power and internal-resistance limits to a report, computed exactly and reproducibly.")
set(MERANTOK_PROGRAM_TEXT_merantok-catalogue
    "merantok-catalogue writes catalogues of the standard series or of log-spread values, and checks and fixes hand-written ones.")
set(MERANTOK_PROGRAM_TEXT_merantok-report
    "merantok-report ranks the configurations of a report, filters them, and exports them as CSV, JSON lines or a summary.")
set(MERANTOK_PROGRAM_TEXT_merantok-design
    "merantok-design gives the best dividers from the parts on hand in one command, series networks included.")

# Once every folder has defined its targets: the description names every
# program the install holds, and the packages are set up.
function(merantok_packages)
  set(text "")
  foreach(program merantok merantok-catalogue merantok-report merantok-design)
    if(TARGET ${program})
      string(APPEND text " ${MERANTOK_PROGRAM_TEXT_${program}}")
      list(APPEND programs ${program})
    endif()
  endforeach()
  string(STRIP "${text}" text)
  # Lines of at most 72 characters, as package descriptions are shown.
  string(REPLACE " " ";" words "${text}")
  set(wrapped "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER 72)
      string(APPEND wrapped "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND wrapped "${line}")
  set(CPACK_PACKAGE_DESCRIPTION "${wrapped}")
  set(MERANTOK_PACKAGED_PROGRAMS ${programs} PARENT_SCOPE)
  include(CPack)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL merantok_packages)
