# What Windows users get, built by `make windows`: transorvano-windows.zip
# with both programs, the help file when it is built, and a short LEAME in
# Spanish (with Windows line endings).
if(NOT WIN32 OR NOT TARGET transorvano)
  return()
endif()
find_program(ZIP zip)
if(NOT ZIP)
  message(WARNING "zip not found: transorvano-windows.zip is not built (scripts/install-deps installs it)")
  return()
endif()

set(windows_zip ${PROJECT_BINARY_DIR}/transorvano-windows.zip)
set(zip_programs $<TARGET_FILE:transorvano> $<TARGET_FILE:transorvano-batch>)
set(zip_depends transorvano transorvano-batch ${PROJECT_SOURCE_DIR}/packaging/LEAME.txt)
if(TARGET seneca_chm)
  list(APPEND zip_programs ${PROJECT_BINARY_DIR}/SENECA.chm)
  list(APPEND zip_depends seneca_chm ${PROJECT_BINARY_DIR}/SENECA.chm)
endif()
add_custom_command(
  OUTPUT ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${windows_zip}
  COMMAND ${ZIP} -q -j ${windows_zip} ${zip_programs}
  COMMAND ${ZIP} -q -j -l ${windows_zip} ${PROJECT_SOURCE_DIR}/packaging/LEAME.txt
  DEPENDS ${zip_depends}
  COMMENT "Empaquetando transorvano-windows.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${windows_zip})
