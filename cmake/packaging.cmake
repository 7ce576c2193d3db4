# The Debian package, made by CPack (scripts/package deb).
set(CPACK_PACKAGE_NAME parvello-converter)
set(CPACK_PACKAGE_VENDOR "Parvello")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Packs a file or a folder into one .varn archive")
# Lines of at most 80 characters, none starting with a dot (a blank line in a
# Debian description).
set(CPACK_PACKAGE_DESCRIPTION
  "Parvello Converter packs a file, or a folder with everything beneath it,
into one archive in the .varn format: a plain, uncompressed container of
each file's relative name and bytes. It has a desktop window that packs,
opens and unpacks archives, and the varn command-line tool, which creates,
lists and unpacks them.")
set(CPACK_PACKAGE_CONTACT
    "Parvello maintainers <maintainers@users.noreply.c-seed-91428263.example>")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev), and
# the Qt platform plugins, which the window cannot start without but which
# libqt6gui6 only recommends: an installation without recommends needs them
# named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

# The package's copyright and changelog where Debian keeps them.
if(UNIX AND NOT APPLE)
  set(PARVELLO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/parvello-converter)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${PARVELLO_DOC_DIR})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
                 ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c changelog > changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
  add_custom_target(parvello_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${PARVELLO_DOC_DIR})
endif()
# Control files with the permissions Debian's tools expect.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR DEB)
include(CPack)
