# SENECA.chm: the help pages of docs/ayuda compiled into the HTML Help file
# that the Windows program opens (table of contents, and help context 1 for
# F1). The pages themselves are plain HTML, shown as they are on Linux.
# chmcmd comes with Debian's fp-utils; without it the help file is not built.
find_program(CHMCMD chmcmd)
set(TRANSORVANO_HELP_SOURCE ${PROJECT_SOURCE_DIR}/docs/ayuda)
file(GLOB TRANSORVANO_HELP_PAGES CONFIGURE_DEPENDS
  ${TRANSORVANO_HELP_SOURCE}/*.html ${TRANSORVANO_HELP_SOURCE}/*.css
  ${TRANSORVANO_HELP_SOURCE}/*.hhp ${TRANSORVANO_HELP_SOURCE}/*.hhc)
if(CHMCMD)
  set(help_work ${PROJECT_BINARY_DIR}/ayuda)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/SENECA.chm
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${help_work}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TRANSORVANO_HELP_SOURCE} ${help_work}
    COMMAND ${CMAKE_COMMAND} -E chdir ${help_work} ${CHMCMD} SENECA.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${help_work}/SENECA.chm ${PROJECT_BINARY_DIR}/SENECA.chm
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    DEPENDS ${TRANSORVANO_HELP_PAGES}
    COMMENT "Compilando la ayuda SENECA.chm"
    VERBATIM)
  add_custom_target(seneca_chm ALL DEPENDS ${PROJECT_BINARY_DIR}/SENECA.chm)
else()
  message(STATUS "chmcmd not found (Debian's fp-utils): SENECA.chm is not built")
endif()
