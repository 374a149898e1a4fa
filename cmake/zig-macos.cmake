# macOS, cross-built on Linux: zig's clang with its macOS headers, libSystem and libc++, and
# ncursesw and libvterm built for the target, all in build/TARGET-toolchain (made by
# cmake/musl-toolchain TARGET). SKIMBLER_MACOS_TARGET is zig's target: x86_64-macos or
# aarch64-macos. This machine can't run what it makes: the tests are built, not listed or run.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKIMBLER_MACOS_TARGET)
if(NOT SKIMBLER_MACOS_TARGET)
  message(FATAL_ERROR "Set SKIMBLER_MACOS_TARGET to x86_64-macos or aarch64-macos")
endif()
set(SKIMBLER_MACOS_ROOT ${CMAKE_CURRENT_LIST_DIR}/../build/${SKIMBLER_MACOS_TARGET}-toolchain)
get_filename_component(SKIMBLER_MACOS_ROOT ${SKIMBLER_MACOS_ROOT} ABSOLUTE)
if(NOT EXISTS ${SKIMBLER_MACOS_ROOT}/bin/zig-c++)
  message(FATAL_ERROR "No toolchain in ${SKIMBLER_MACOS_ROOT}: run cmake/musl-toolchain "
                      "${SKIMBLER_MACOS_TARGET} first")
endif()
set(CMAKE_SYSTEM_NAME Darwin)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${SKIMBLER_MACOS_TARGET})
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CMAKE_SYSTEM_PROCESSOR arm64)
endif()
set(CMAKE_C_COMPILER ${SKIMBLER_MACOS_ROOT}/bin/zig-cc)
set(CMAKE_CXX_COMPILER ${SKIMBLER_MACOS_ROOT}/bin/zig-c++)
# zig links with its own macOS linker and SDK stubs; no Xcode, no SDK root, no code signing
# tools are looked for.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "" FORCE)
set(CMAKE_AR ${SKIMBLER_MACOS_ROOT}/bin/zig-ar CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${SKIMBLER_MACOS_ROOT}/bin/zig-ranlib CACHE FILEPATH "" FORCE)
# Only an install of shared libraries would change their names: none is made here.
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool install_name_tool true)
set(CMAKE_FIND_ROOT_PATH ${SKIMBLER_MACOS_ROOT}/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${SKIMBLER_MACOS_ROOT}/sysroot/lib/pkgconfig)
set(SKIMBLER_TESTS_RUN_HERE OFF CACHE BOOL "" FORCE)
