# The desktop program: the Qt windows (main window, assignment dialog) over
# the core runs, and the thin executable build/transorvano.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

add_library(tos_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw3d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_book.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spanish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_embedding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmform.h
  ${CMAKE_CURRENT_LIST_DIR}/cursos_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_cursos.cpp)
set_target_properties(tos_gui PROPERTIES AUTOMOC ON)
# The help pages, built into the program: its help window needs no file
# beside the executable and no outside viewer.
file(GLOB help_files RELATIVE ${PROJECT_SOURCE_DIR}/docs/ayuda CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/docs/ayuda/*.html ${PROJECT_SOURCE_DIR}/docs/ayuda/*.css
  ${PROJECT_SOURCE_DIR}/docs/ayuda/*.hhc ${PROJECT_SOURCE_DIR}/docs/ayuda/*.hhp)
list(TRANSFORM help_files PREPEND ${PROJECT_SOURCE_DIR}/docs/ayuda/)
qt_add_resources(tos_gui ayuda PREFIX /ayuda BASE ${PROJECT_SOURCE_DIR}/docs/ayuda FILES ${help_files})
target_include_directories(tos_gui PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tos_gui
  PUBLIC Qt6::Widgets tos_forms tos_desktop tos_session tos_host tos_courses tos_import tos_export tos_tables tos_text
  PRIVATE PkgConfig::XCB transorvano_warnings)

add_executable(transorvano ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
set_target_properties(transorvano PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_libraries(transorvano PRIVATE tos_gui transorvano_warnings)
