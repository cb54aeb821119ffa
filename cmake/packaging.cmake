# The packages `cpack` makes of the install tree: a .tar.gz and a .deb on
# Linux, a .zip of the 32-bit Windows build.
set(CPACK_PACKAGE_NAME merantok)
set(CPACK_PACKAGE_VENDOR "The merantok developers")
set(CPACK_PACKAGE_CONTACT "The merantok developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Picks resistor pairs for a voltage divider from the resistors on hand")
set(CPACK_PACKAGE_DESCRIPTION
    "merantok reads a catalogue of resistor values, optionally widened with every parallel pair, asks for the divider's design values and writes every upper/lower pair that meets the voltage, power and internal-resistance limits to a report, computed exactly and reproducibly. merantok-catalogue writes catalogues of the standard series.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  # The C and C++ runtime libraries the programs were linked with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
