# varn_manual_page(NAME TARGET): docs/NAME.1.in with the project's version
# filled in, compressed as Debian installs manual pages (gzip -9 -n), built
# by TARGET and installed in section 1.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(varn_manual_page name target)
  configure_file(${PROJECT_SOURCE_DIR}/docs/${name}.1.in ${name}.1 @ONLY)
  add_custom_command(OUTPUT ${name}.1.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${name}.1 > ${name}.1.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}.1
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_target(${target} ALL DEPENDS ${name}.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
