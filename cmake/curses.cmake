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
  if(SKIMBLER_STRICT_POSIX)
    # Debian's ncursesw.pc asks for -D_DEFAULT_SOURCE -D_XOPEN_SOURCE=600: the build's own
    # POSIX level stands (and gives curses its wide calls).
    get_target_property(skimbler_curses_options PkgConfig::NCURSESW INTERFACE_COMPILE_OPTIONS)
    if(skimbler_curses_options)
      list(FILTER skimbler_curses_options EXCLUDE REGEX "^-D_(DEFAULT|GNU|BSD|XOPEN)_SOURCE")
      set_target_properties(PkgConfig::NCURSESW PROPERTIES
                            INTERFACE_COMPILE_OPTIONS "${skimbler_curses_options}")
    endif()
  endif()
else()
  set(CURSES_NEED_WIDE TRUE)
  find_package(Curses REQUIRED)
  target_include_directories(skimbler_curses INTERFACE ${CURSES_INCLUDE_DIRS})
  target_link_libraries(skimbler_curses INTERFACE ${CURSES_LIBRARIES})
endif()
