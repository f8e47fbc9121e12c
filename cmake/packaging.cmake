# What `cmake --install` puts where, and the packages CPack makes of that
# tree: a .deb whose dependencies dpkg-shlibdeps works out from the programs,
# and a .tar.gz of the same files. Included last, so that every program is
# defined by then.
include(GNUInstallDirs)
set(PSION_PACKAGE_NAME psion-picture-tools)

install(TARGETS inkpack tonesift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(installed_pages inkpack tonesift)
set(package_description
    "tonesift slices a gray-scale RAW image into a black and a gray plane.\n"
    "inkpack packs black-and-white RAW bitmaps into a PIC file, the bitmap file\n"
    "of the Psion Series 3 family.")
# The reader and the road come along once they are built.
if(TARGET inkpeek)
  install(TARGETS inkpeek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND installed_pages inkpeek)
  list(APPEND package_description "\ninkpeek checks, lists, shows and converts PIC files.")
endif()
if(TARGET inkroad)
  install(TARGETS inkroad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND installed_pages inkroad)
  list(APPEND package_description "\ninkroad takes pictures the whole road to PIC files.")
endif()

# A page goes in only with its program.
if(TARGET man_pages)
  list(TRANSFORM installed_pages REPLACE "^(.+)$" "${PROJECT_BINARY_DIR}/man/\\1.1")
  install(FILES ${installed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES README.md CHANGELOG.md LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PSION_PACKAGE_NAME})

set(CPACK_PACKAGE_NAME ${PSION_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "the inkpack authors")
set(CPACK_PACKAGE_CONTACT "the inkpack authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console tools that prepare pictures for the Psion Series 3c")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${package_description})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
