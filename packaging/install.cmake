# Where `cmake --install` puts the program and what travels with it, and the Debian package that
# `make package` (CPack) builds from the same rules.
include(GNUInstallDirs)

install(TARGETS veskora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The network transfers' module, loaded at the first transfer (src/platform/networkmodule.cpp).
install(TARGETS veskora_curl LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/veskora)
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
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")

# The manual page, compressed as Debian wants it.
find_program(GZIP gzip REQUIRED)
set(VESKORA_MAN ${CMAKE_BINARY_DIR}/veskora.1.gz)
add_custom_command(OUTPUT ${VESKORA_MAN}
                   COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/veskora.1 > ${VESKORA_MAN}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/veskora.1 VERBATIM)
add_custom_target(veskora_manpage ALL DEPENDS ${VESKORA_MAN})
install(FILES ${VESKORA_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veskora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Veskora <veskora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Učenici na praksi i osnovice za osiguranje od ozljede na radu")
set(CPACK_PACKAGE_DESCRIPTION "Veskora vodi upisnik učenika koji su na praksi izvan škole, dane prakse po
mjesecima, računa osnovice za doprinose i piše obračun, tablicu ministarstva,
prijave osiguranja i sigurnosne kopije.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries the program links, found by dpkg-shlibdeps
# What the program starts or loads at run time without linking it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libreoffice-calc | libreoffice, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
