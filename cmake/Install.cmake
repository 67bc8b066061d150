# Installing like a Debian desktop program: the two programs in bin/, a menu
# entry and its icon, the batch tool's manual page, and the README, the help
# pages and the template base.xml under share/doc/transorvano/.
# `make package` turns the same layout into a .deb with CPack.
include(GNUInstallDirs)

if(TARGET transorvano)
  install(TARGETS transorvano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS transorvano-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/transorvano.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/transorvano.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/transorvano-batch.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(docdir ${CMAKE_INSTALL_DATADIR}/doc/transorvano)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/samples/base.xml DESTINATION ${docdir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ayuda/ DESTINATION ${docdir}/ayuda
        FILES_MATCHING PATTERN "*.html" PATTERN "*.css")
if(TARGET seneca_chm)
  install(FILES ${PROJECT_BINARY_DIR}/SENECA.chm DESTINATION ${docdir})
endif()

# The .deb: its library dependencies come from dpkg-shlibdeps; Qt's own
# Spanish translations are not a library dependency but the file dialog and
# the standard buttons need them.
if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME transorvano)
  set(CPACK_PACKAGE_VENDOR "TransOrvanoSeneca")
  set(CPACK_PACKAGE_CONTACT "TransOrvanoSeneca <transorvano@localhost>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lleva los datos de un centro entre Séneca y Horalia")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lleva los datos de un centro entre Séneca y Horalia.\n Convierte el documento de intercambio de Séneca en las tablas de trabajo de\n Horalia y el horario de Horalia en un documento para importar en Séneca.")
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  include(CPack)
endif()
