# What `cmake --install` puts under the prefix, beside the two programs (which their own
# folders install): the man pages, the shell bindings, the copyright file and the changelog.
# Pages and changelog are gzipped here, with no name or time stamp in them (gzip -n), so that
# two builds of one source give the same bytes.

set(skimbler_doc_build ${PROJECT_BINARY_DIR}/packaging)

# gzip -9n of SOURCE into the build folder as NAME.gz; the result's path goes into OUT.
function(skimbler_gzip source name out)
  set(gz ${skimbler_doc_build}/${name}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${gz}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${out} ${gz} PARENT_SCOPE)
endfunction()

skimbler_gzip(${PROJECT_SOURCE_DIR}/docs/skimbler.1 skimbler.1 skimbler_man_gz)
skimbler_gzip(${PROJECT_SOURCE_DIR}/docs/voidsnip.1 voidsnip.1 voidsnip_man_gz)
skimbler_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog skimbler_changelog_gz)
add_custom_target(compressed_docs ALL
  DEPENDS ${skimbler_man_gz} ${voidsnip_man_gz} ${skimbler_changelog_gz})

# The copyright file in the machine-readable format, its licence text taken from LICENSE:
# each line indented by a blank, each empty line a lone ".".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE skimbler_license)
string(FIND "${skimbler_license}" "Permission is hereby granted" skimbler_grant)
string(SUBSTRING "${skimbler_license}" ${skimbler_grant} -1 skimbler_license)
string(STRIP "${skimbler_license}" skimbler_license)
string(REPLACE "\n\n" "\n.\n" skimbler_license "${skimbler_license}")
string(REPLACE "\n" "\n " SKIMBLER_LICENSE_TEXT " ${skimbler_license}")
set(SKIMBLER_PACKAGE_CONTACT "${SKIMBLER_PACKAGE_MAINTAINER}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${skimbler_doc_build}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

install(FILES ${skimbler_man_gz} ${voidsnip_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/shell/key-bindings.bash ${PROJECT_SOURCE_DIR}/shell/key-bindings.zsh
              ${PROJECT_SOURCE_DIR}/shell/key-bindings.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/skimbler/shell)
install(FILES ${skimbler_doc_build}/copyright ${skimbler_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The version is set once, by project(): the man pages' title lines and the changelog's latest
# entry must name the same one.
string(REPLACE "." "\\." skimbler_version_pattern "${PROJECT_VERSION}")
foreach(file docs/skimbler.1 docs/voidsnip.1 packaging/changelog)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${file} skimbler_first_line LIMIT_COUNT 1)
  if(NOT skimbler_first_line MATCHES "[ (]${skimbler_version_pattern}[)\"]")
    message(FATAL_ERROR "${file} does not name version ${PROJECT_VERSION} in its first line: "
                        "${skimbler_first_line}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
endforeach()
