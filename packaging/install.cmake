# Where `cmake --install` puts the program and what travels with it, and the Debian package that
# `make package` (CPack) builds from the same rules.
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

install(TARGETS veskora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules, loaded at their first use (src/platform/modules.cpp): the network transfers', the
# archives' and the printer's. In a folder below lib/veskora: CPack would add ldconfig calls for a module directly in it.
install(TARGETS veskora_curl veskora_zip veskora_print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/veskora/modules)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/veskora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/veskora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/veskora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME veskora.png)
endforeach()
# The template of a working folder as shipped inside the program; `veskora init` makes a whole folder.
install(FILES ${CMAKE_SOURCE_DIR}/data/stil.css ${CMAKE_SOURCE_DIR}/data/opcine.tsv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/veskora/predlozak)
# The configuration that comes with the program (the ministry's public particulars), under the
# program's prefix; a copy in the build tree, where a program run from there finds it the same way.
install(FILES ${CMAKE_SOURCE_DIR}/data/veskora.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/veskora)
configure_file(${CMAKE_SOURCE_DIR}/data/veskora.conf ${CMAKE_BINARY_DIR}/share/veskora/veskora.conf COPYONLY)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence as Debian wants it (machine-readable, with the licence's text), and the changelog,
# compressed; the program's software-centre entry.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(VESKORA_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${VESKORA_CHANGELOG}
                   COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${VESKORA_CHANGELOG}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(veskora_changelog ALL DEPENDS ${VESKORA_CHANGELOG})
install(FILES ${VESKORA_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The software centres fetch the screenshot from the project's web home, where
# data/screenshots/popis-ucenika.png (a picture of make screenshots) is to be published under
# slike/.
set(VESKORA_HOMEPAGE "https://veskora.example.org" CACHE STRING "The project's web home (AppStream)")
set(VESKORA_APPSTREAM_ID "org.example.veskora" CACHE STRING "The program's AppStream id, the web home reversed")
configure_file(${CMAKE_SOURCE_DIR}/packaging/veskora.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${VESKORA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VESKORA_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")

# The manual page, made from its template and the command line's table, compressed as Debian
# wants it.
set(VESKORA_MAN ${CMAKE_BINARY_DIR}/veskora.1.gz)
add_custom_command(OUTPUT ${VESKORA_MAN}
                   COMMAND veskora_manpage_writer ${CMAKE_SOURCE_DIR}/packaging/veskora.1.in
                           ${CMAKE_BINARY_DIR}/veskora.1
                   COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/veskora.1 > ${VESKORA_MAN}
                   DEPENDS veskora_manpage_writer ${CMAKE_SOURCE_DIR}/packaging/veskora.1.in VERBATIM)
add_custom_target(veskora_manpage ALL DEPENDS ${VESKORA_MAN})
install(FILES ${VESKORA_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veskora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Veskora <veskora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "učenici na praksi i osnovice za osiguranje od ozljede na radu")
set(CPACK_PACKAGE_DESCRIPTION "Veskora vodi upisnik učenika koji su na praksi izvan škole, dane prakse
po mjesecima i osnovice za doprinose za osiguranje od ozljede na radu koje
plaća ministarstvo. Zapisuje obračun, popunjava tablicu ministarstva, piše
popis, datoteku, popratni dopis i tiskanicu prijave osiguranja, uvozi učenike
iz e-Matice i čuva sigurnosne kopije (memory stick, arhive na poslužitelju ili
poštom). Program i upute su na hrvatskom jeziku.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries the program links, found by dpkg-shlibdeps
# What the program starts or loads at run time without linking it: the window system's plugins
# and the fonts always; a browser to show the printouts; LibreOffice only for the old .xls workbook.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firefox-esr | chromium | www-browser, xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc, p7zip-full")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
