# What `cmake --install` puts in place: the programs, their manual pages,
# the ready catalogues and the README. The reference build, the tests and the
# benchmarks stay in the build tree.
include(GNUInstallDirs)

if(WIN32)
  # One folder to unpack: the programs beside their README.txt, no man pages.
  set(MERANTOK_INSTALL_BINDIR .)
  set(MERANTOK_INSTALL_CATALOGUEDIR catalogues)
else()
  set(MERANTOK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(MERANTOK_INSTALL_CATALOGUEDIR ${CMAKE_INSTALL_DATADIR}/merantok/catalogues)
endif()

install(TARGETS merantok merantok-catalogue merantok-design RUNTIME DESTINATION ${MERANTOK_INSTALL_BINDIR})

# The report tool joins when its folder defines it, wherever that folder is
# added: the check runs once the whole top-level file has been read.
function(merantok_install_report_tool)
  if(TARGET merantok-report)
    install(TARGETS merantok-report RUNTIME DESTINATION ${MERANTOK_INSTALL_BINDIR})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL merantok_install_report_tool)

# The catalogues are CR LF text already, the form both platforms read.
file(GLOB MERANTOK_READY_CATALOGUES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/catalogues/*.in)
install(FILES ${MERANTOK_READY_CATALOGUES} DESTINATION ${MERANTOK_INSTALL_CATALOGUEDIR})

if(WIN32)
  # README.txt with CR LF line ends, for Notepad and friends.
  file(READ ${PROJECT_SOURCE_DIR}/README.md MERANTOK_README)
  string(REPLACE "\r\n" "\n" MERANTOK_README "${MERANTOK_README}")
  string(REPLACE "\n" "\r\n" MERANTOK_README "${MERANTOK_README}")
  file(WRITE ${PROJECT_BINARY_DIR}/README.txt.new "${MERANTOK_README}")
  file(COPY_FILE ${PROJECT_BINARY_DIR}/README.txt.new ${PROJECT_BINARY_DIR}/README.txt ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
else()
  # Every page in man/, with the release filled in (@PROJECT_VERSION@).
  file(GLOB MERANTOK_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
  foreach(page IN LISTS MERANTOK_MAN_PAGES)
    get_filename_component(name ${page} NAME)
    configure_file(${page} ${PROJECT_BINARY_DIR}/man/${name} @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
