# What `cmake --install` puts in place: the programs, their manual pages,
# the ready catalogues, the README with the notes it links and the licence. The reference build, the tests and the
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

# The licence, and on Linux the machine-readable copyright file that
# Debian packages carry, made from it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE MERANTOK_LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# The notes the README links, docs/*.md, installed beside it so that its
# links hold there too.
file(GLOB MERANTOK_NOTES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)

if(WIN32)
  # A text file of the sources installed as `name` in `destination`, with CR
  # LF line ends, for Notepad and friends.
  function(merantok_install_crlf source name destination)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    set(built ${PROJECT_BINARY_DIR}/crlf/${destination}/${name})
    file(WRITE ${built}.new "${text}")
    file(COPY_FILE ${built}.new ${built} ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    install(FILES ${built} DESTINATION ${destination})
  endfunction()
  foreach(text README.md LICENSE)
    get_filename_component(stem ${text} NAME_WE)
    merantok_install_crlf(${PROJECT_SOURCE_DIR}/${text} ${stem}.txt .)
  endforeach()
  # The notes keep their names: the README's links name them so.
  foreach(note IN LISTS MERANTOK_NOTES)
    get_filename_component(name ${note} NAME)
    merantok_install_crlf(${note} ${name} docs)
  endforeach()
else()
  # Every page in man/, with the release filled in (@PROJECT_VERSION@), and
  # compressed as Debian wants them: gzip -9n, without a name or a time, so
  # that the same sources give the same bytes.
  find_program(MERANTOK_GZIP gzip REQUIRED)
  file(GLOB MERANTOK_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
  set(MERANTOK_COMPRESSED_PAGES)
  foreach(page IN LISTS MERANTOK_MAN_PAGES)
    get_filename_component(name ${page} NAME)
    configure_file(${page} ${PROJECT_BINARY_DIR}/man/${name} @ONLY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${name}.gz
      COMMAND ${MERANTOK_GZIP} -9nkf ${name}
      DEPENDS ${PROJECT_BINARY_DIR}/man/${name}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man
      VERBATIM)
    list(APPEND MERANTOK_COMPRESSED_PAGES ${PROJECT_BINARY_DIR}/man/${name}.gz)
  endforeach()
  add_custom_target(man-pages ALL DEPENDS ${MERANTOK_COMPRESSED_PAGES})
  install(FILES ${MERANTOK_COMPRESSED_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # The release's entry in the form of a Debian changelog, compressed alike.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
    COMMAND ${MERANTOK_GZIP} -9nkf changelog
    DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/doc
    VERBATIM)
  add_custom_target(compressed-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The licence's terms, each line indented, paragraphs parted by " .".
  string(FIND "${MERANTOK_LICENSE}" "Permission is hereby granted" terms_at)
  string(SUBSTRING "${MERANTOK_LICENSE}" ${terms_at} -1 terms)
  string(STRIP "${terms}" terms)
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  set(MERANTOK_LICENSE_BODY " ${terms}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${MERANTOK_NOTES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
endif()
