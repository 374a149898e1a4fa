# x86-64 Linux with musl, linked statically: zig's clang, musl and libc++, and ncursesw and
# libvterm built for musl, all in build/musl-toolchain (made by cmake/musl-toolchain).
set(SKIMBLER_MUSL_ROOT ${CMAKE_CURRENT_LIST_DIR}/../build/musl-toolchain)
get_filename_component(SKIMBLER_MUSL_ROOT ${SKIMBLER_MUSL_ROOT} ABSOLUTE)
if(NOT EXISTS ${SKIMBLER_MUSL_ROOT}/bin/zig-c++)
  message(FATAL_ERROR "No musl toolchain in ${SKIMBLER_MUSL_ROOT}: run cmake/musl-toolchain first")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER ${SKIMBLER_MUSL_ROOT}/bin/zig-cc)
set(CMAKE_CXX_COMPILER ${SKIMBLER_MUSL_ROOT}/bin/zig-c++)
# Libraries and headers from the musl folder only, never the host's glibc ones; programs (the
# tests' shells, tmux) are the host's.
set(CMAKE_FIND_ROOT_PATH ${SKIMBLER_MUSL_ROOT}/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${SKIMBLER_MUSL_ROOT}/sysroot/lib/pkgconfig)
