# The Debian package, made by CPack from the install layout: `cpack -G DEB` in the build
# folder, or `cmake --build BUILD --target package`. Any Release build carries the hardening
# flags of Debian's own packages (cmake/hardening.cmake); the preset "package" is one.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skimbler)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The skimbler authors")
set(CPACK_PACKAGE_CONTACT "${SKIMBLER_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/strip_comments.cmake)
set(CPACK_SKIMBLER_STRIP ${CMAKE_STRIP})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Whatever the builder's umask: directories 0755, as Debian's policy asks.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-style file-list picker, and an eraser of empty files")
# Lines of at most 79 characters, as `apt show` and lintian want them; CPack indents them.
set(CPACK_PACKAGE_DESCRIPTION [=[
skimbler collects file names from DOS-style masks (*.*, memos/*.txt) or
from a list file and shows them lower-cased and in order, in columns on an
80 by 25 screen. The names marked with the s key are written, one per line,
to an output file or a pipe; without an output file it is a columnar
directory viewer. Key bindings for bash, zsh and fish put the picked names,
quoted, on the command line being typed.

voidsnip erases the file it is given if, and only if, that file holds
0 bytes; no rename around it can make it erase a file that holds data.]=])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Without SOURCE_DATE_EPOCH the package's times are the commit's, so that two builds of one
# release give the same bytes.
set(CPACK_SKIMBLER_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/source_date.cmake)

include(CPack)
