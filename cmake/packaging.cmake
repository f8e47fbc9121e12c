# What `cmake --install` puts where, and the packages CPack makes of that
# tree: a .deb whose dependencies dpkg-shlibdeps works out from the programs,
# and a .tar.gz of the same files. Included last, so that every program is
# defined by then.
include(GNUInstallDirs)
set(PSION_PACKAGE_NAME psion-picture-tools)
# Debian asks for a maintainer with an address; a distributor sets its own.
set(PSION_PACKAGE_MAINTAINER
    "the inkpack authors <maintainers@users.noreply.c-seed-f3d98338.example>"
    CACHE STRING "The .deb's Maintainer: a name and an address")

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

# A page goes in only with its program, compressed as Debian has them.
if(TARGET man_pages)
  list(TRANSFORM installed_pages REPLACE "^(.+)$" "${PROJECT_BINARY_DIR}/man/\\1.1.gz")
  install(FILES ${installed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The documents: the README and the guide with the pictures they show, the
# changelog in Debian's form, made from CHANGELOG.md's entries and
# compressed under Debian's name for it, with the Markdown beside it, and
# the licence in Debian's machine-readable copyright form, made from
# LICENSE so that it says the same.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PSION_PACKAGE_NAME})
install(FILES README.md DESTINATION ${doc_dir})
install(FILES docs/guide.md DESTINATION ${doc_dir}/docs)
install(DIRECTORY docs/images DESTINATION ${doc_dir}/docs FILES_MATCHING PATTERN "*.png")
install(FILES CHANGELOG.md DESTINATION ${doc_dir})
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DOUT=${PROJECT_BINARY_DIR}/changelog -DPACKAGE=${PSION_PACKAGE_NAME}
          -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${PSION_PACKAGE_MAINTAINER}
          -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_BINARY_DIR}/changelog -DOUT=${changelog}
          -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
  DEPENDS CHANGELOG.md cmake/debian_changelog.cmake cmake/gzip_file.cmake
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
configure_file(cmake/copyright.in ${PROJECT_BINARY_DIR}/copyright.head @ONLY)
# The licence's text after its title and copyright lines, each line
# indented by a blank and each empty line a lone dot, as the form has it.
file(READ LICENSE license_text)
string(REGEX REPLACE "^MIT License\n+Copyright [^\n]*\n+" "" license_text "${license_text}")
string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
file(READ ${PROJECT_BINARY_DIR}/copyright.head copyright_head)
file(WRITE ${PROJECT_BINARY_DIR}/copyright "${copyright_head}${license_text}\n")
install(FILES ${changelog} ${PROJECT_BINARY_DIR}/copyright DESTINATION ${doc_dir})

set(CPACK_PACKAGE_NAME ${PSION_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "the inkpack authors")
set(CPACK_PACKAGE_CONTACT ${PSION_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PSION_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console tools that prepare pictures for the Psion Series 3c")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${package_description})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# inkroad opens libtiff and libheif when it first meets a TIFF or a HEIC,
# and inkpeek libchafa at its first drawing (--show, which inkroad asks for
# at a terminal), so the shared-library scan cannot see them; without
# libtiff or libheif inkroad says so, without libchafa inkpeek says so and
# draws in half blocks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libtiff6, libheif1, libchafa0")
# inkroad opens libpng, libjpeg, giflib and libwebp too, at the first
# picture of each (a start loads none), but reads those kinds in every
# run that meets them: they stay dependencies, named here as the scan no
# longer sees them in inkroad. inkpeek links libpng, and the scan gives it
# with its version where inkpeek is built.
set(package_depends "libjpeg62-turbo, libgif7, libwebp7")
if(NOT PSION_INKPEEK)
  string(PREPEND package_depends "libpng16-16, ")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${package_depends})
include(CPack)
