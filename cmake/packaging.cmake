# The Debian package, made by CPack (scripts/package deb).
set(CPACK_PACKAGE_NAME parvello-converter)
set(CPACK_PACKAGE_VENDOR "Parvello")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Packs a file or a folder into one .varn archive")
set(CPACK_PACKAGE_DESCRIPTION
  "Parvello Converter packs a file, or a folder with everything beneath it, into one
.varn archive: a plain, uncompressed container of each file's relative name and
bytes. It has a desktop window and the varn command-line tool, which creates,
lists and unpacks archives.")
set(CPACK_PACKAGE_CONTACT "Parvello <parvello@localhost>")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev). The Qt
# platform and image plugins come with libqt6gui6, which that list holds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

set(CPACK_GENERATOR DEB)
include(CPack)
