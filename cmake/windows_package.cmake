# The Windows package: a .zip (CPack's ZIP generator) of one folder with
# the programs, each a single .exe that needs nothing beside it, the
# README, the guide, LICENSE and CHANGELOG, and the man pages as plain
# text, rendered on the build's host with scdoc and groff. Included last, so that every
# program is defined by then.
set(PSION_PACKAGE_NAME psion-picture-tools)
set(windows_programs inkpack tonesift)
# The reader and the road come along once they are built for Windows.
foreach(program inkpeek inkroad)
  if(TARGET ${program})
    get_target_property(type ${program} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND windows_programs ${program})
    endif()
  endif()
endforeach()
install(TARGETS ${windows_programs} RUNTIME DESTINATION .)
install(FILES README.md LICENSE CHANGELOG.md DESTINATION .)
# The guide and the pictures the README and the guide show, where they look
# for them.
install(FILES docs/guide.md DESTINATION docs)
install(DIRECTORY docs/images DESTINATION docs FILES_MATCHING PATTERN "*.png")

find_program(PSION_SCDOC scdoc)
find_program(PSION_GROFF groff)
if(PSION_SCDOC AND PSION_GROFF)
  set(text_pages)
  foreach(page ${windows_programs})
    set(stamped ${PROJECT_BINARY_DIR}/man/${page}.1.scd)
    set(roff ${PROJECT_BINARY_DIR}/man/${page}.1)
    set(text ${PROJECT_BINARY_DIR}/man/${page}.txt)
    configure_file(man/${page}.1.scd ${stamped} @ONLY)
    add_custom_command(
      OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${PSION_SCDOC} -DIN=${stamped} -DOUT=${roff}
              -P ${PROJECT_SOURCE_DIR}/man/scdoc.cmake
      COMMAND ${CMAKE_COMMAND} -DGROFF=${PSION_GROFF} -DIN=${roff} -DOUT=${text}
              -P ${PROJECT_SOURCE_DIR}/cmake/man_text.cmake
      DEPENDS ${stamped} man/scdoc.cmake cmake/man_text.cmake
      COMMENT "Making the man page ${page}(1) as text")
    list(APPEND text_pages ${text})
  endforeach()
  add_custom_target(man_text ALL DEPENDS ${text_pages})
  install(FILES ${text_pages} DESTINATION man)
else()
  message(STATUS "scdoc or groff not found: the Windows package has no man pages "
                 "(Debian: apt-get install scdoc groff-base)")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PSION_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${PSION_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
