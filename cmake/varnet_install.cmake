# What `cmake --install` puts beside the programs, and the Debian package `make package` builds
# from it. The programs install themselves (install(TARGETS) in src/).

set(VARNET_APP_ID org.varnet.Varnet)
# A release's date, in the metainfo, the manual pages and the package's changelog; moved on with
# the version so that two builds of one release give the same files.
set(VARNET_RELEASE_DATE 2026-12-21)
set(VARNET_RELEASE_DATE_RFC2822 "Mon, 21 Dec 2026 00:00:00 +0000")
set(VARNET_PACKAGE_MAINTAINER "Varnet developers <varnet@example.org>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")

set(varnet_programs varnet-check varnet-gen)
if(TARGET varnet)
  list(PREPEND varnet_programs varnet)
endif()

# Manual pages, compressed as Debian ships them.
set(varnet_man_folder ${PROJECT_BINARY_DIR}/man)
set(varnet_man_pages "")
foreach(sProgram IN LISTS varnet_programs)
  set(sPage ${varnet_man_folder}/${sProgram}.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${sProgram}.1.in ${sPage} @ONLY)
  add_custom_command(OUTPUT ${sPage}.gz COMMAND gzip -9nc ${sPage} > ${sPage}.gz
                     DEPENDS ${sPage} VERBATIM)
  list(APPEND varnet_man_pages ${sPage}.gz)
endforeach()
add_custom_target(varnet_man_pages ALL DEPENDS ${varnet_man_pages})
install(FILES ${varnet_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop's view of the program: only with the desktop program.
if(TARGET varnet)
  set(sData ${PROJECT_SOURCE_DIR}/data)
  configure_file(${sData}/${VARNET_APP_ID}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/${VARNET_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${sData}/${VARNET_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${sData}/${VARNET_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${sData}/${VARNET_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${PROJECT_BINARY_DIR}/${VARNET_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Debian's documentation folder, named after the package: the copyright notices and the
# changelog.
set(sDebianDoc ${PROJECT_BINARY_DIR}/debian-doc)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${sDebianDoc}/changelog @ONLY)
add_custom_command(OUTPUT ${sDebianDoc}/changelog.gz
                   COMMAND gzip -9nc ${sDebianDoc}/changelog > ${sDebianDoc}/changelog.gz
                   DEPENDS ${sDebianDoc}/changelog VERBATIM)
add_custom_target(varnet_debian_doc ALL DEPENDS ${sDebianDoc}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${sDebianDoc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnet)

# The Debian package: its dependencies are read from the shared libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnet)
set(CPACK_PACKAGE_VENDOR "The Varnet developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor, checker and plotter for CNC milling programs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varnet is a tool for teaching CNC milling. Students write G-code part
programs in its editor and check them line by line against a controller
dialect (Meldas or Mark Century); every finding is listed with its line
number and the tool path is drawn in a 3D plot. It converts programs between
the dialects, exports DXF drawings and machining reports, and generates
code: program headers and footers, engraved lettering, cuts of HPGL drawings
and the entities of an Entity Manager list.

varnet-check runs the same check on the console, for batches and editors.
varnet-gen turns entity lists into programs on the console.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VARNET_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins instead of linking them, and without one the desktop program
# cannot start; the tool bar's own icons are drawn by the SVG icon engine plugin of libqt6svg6.
# The help page goes to the desktop's browser through xdg-open when there is one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
