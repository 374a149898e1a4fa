# Curses with wide characters as the target skimbler_curses: ncursesw through pkg-config where
# it knows it (Debian, Fedora, Alpine, Homebrew's ncurses with PKG_CONFIG_PATH), otherwise
# CMake's own search (macOS's and FreeBSD's system curses).
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(NCURSESW QUIET IMPORTED_TARGET ncursesw)
endif()
add_library(skimbler_curses INTERFACE)
if(NCURSESW_FOUND)
  target_link_libraries(skimbler_curses INTERFACE PkgConfig::NCURSESW)
else()
  set(CURSES_NEED_WIDE TRUE)
  find_package(Curses REQUIRED)
  target_include_directories(skimbler_curses INTERFACE ${CURSES_INCLUDE_DIRS})
  target_link_libraries(skimbler_curses INTERFACE ${CURSES_LIBRARIES})
endif()
