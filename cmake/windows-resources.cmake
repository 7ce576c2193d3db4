# Windows resources of the programs: the icon, the version information and the
# manifest, all from this project's files and project(VERSION).
enable_language(RC)

configure_file(${PROJECT_SOURCE_DIR}/resources/windows/parvello.manifest.in
               ${PROJECT_BINARY_DIR}/generated/parvello.manifest @ONLY)

# Gives `target` (an executable) its resource script; `description` is the
# version information's file description.
function(parvello_windows_resources target description)
  set(rc_target ${target})
  set(rc_description ${description})
  set(rc_icon ${PROJECT_SOURCE_DIR}/resources/icon_converter.ico)
  set(rc_manifest ${PROJECT_BINARY_DIR}/generated/parvello.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/program.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY
               OBJECT_DEPENDS ${rc_icon} ${rc_manifest})
endfunction()
