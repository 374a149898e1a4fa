# Which of the calls beyond POSIX this system has. Each is found by a check of the call itself
# against the target's headers and libraries (never the build machine's files, never a
# program run), and never by the system's name; the code asks only the SKIMBLER_HAVE_* macros
# of the generated base/system_features.h, and each has a POSIX path beside it.
# SKIMBLER_POSIX_ONLY answers no to every check: the build of a system without the Linux and
# glibc extras, which stands in on Linux for macOS and FreeBSD. SKIMBLER_ANSWER_<CALL> (0 or
# 1, for SKIMBLER_HAVE_<CALL>) answers one check as another system's headers would: 0 turns
# the call off, 1 still needs the check to find it.
include(CheckCXXSymbolExists)
include(CheckCXXSourceCompiles)
include(CheckIncludeFileCXX)

option(SKIMBLER_POSIX_ONLY "Build as on a system with POSIX calls only (no Linux or glibc extras)"
       OFF)
# The C library's headers declare POSIX alone: a call beyond it on a path taken is a compile
# error. Needs a compiler and C++ library that define no _GNU_SOURCE themselves (clang with
# libc++; g++ and libstdc++ always define it).
option(SKIMBLER_STRICT_POSIX "Compile with _POSIX_C_SOURCE=200809L and _XOPEN_SOURCE=700 only" OFF)
if(SKIMBLER_STRICT_POSIX)
  # clang defines _GNU_SOURCE itself for C++ on glibc systems.
  add_compile_options(-U_GNU_SOURCE)
  add_compile_definitions(_POSIX_C_SOURCE=200809L _XOPEN_SOURCE=700)
  # libc++'s own headers call a few glibc extras (cmake/strict-posix): declared for them alone
  # where its headers need them.
  set(CMAKE_REQUIRED_FLAGS "-U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L -D_XOPEN_SOURCE=700")
  set(skimbler_library_headers "
#include <iostream>
#include <locale>
#include <mutex>
int main() { std::cout << 1.5; return 0; }")
  check_cxx_source_compiles("${skimbler_library_headers}" SKIMBLER_STRICT_LIBRARY_HEADERS)
  if(NOT SKIMBLER_STRICT_LIBRARY_HEADERS)
    set(skimbler_extras ${PROJECT_SOURCE_DIR}/cmake/strict-posix/libcxx_glibc_extras.h)
    string(APPEND CMAKE_REQUIRED_FLAGS " -include ${skimbler_extras}")
    check_cxx_source_compiles("${skimbler_library_headers}" SKIMBLER_STRICT_LIBRARY_EXTRAS)
    if(NOT SKIMBLER_STRICT_LIBRARY_EXTRAS)
      message(FATAL_ERROR "The C++ library's headers do not compile with POSIX alone declared")
    endif()
    add_compile_options("SHELL:-include ${skimbler_extras}")
  endif()
  unset(CMAKE_REQUIRED_FLAGS)
endif()

# Files over 2 GiB and times past 2038 on 32-bit systems too.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

if(SKIMBLER_STRICT_POSIX)
  set(CMAKE_REQUIRED_DEFINITIONS -U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L -D_XOPEN_SOURCE=700
                                 -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
else()
  set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
endif()

# skimbler_check(VAR symbol "headers"), skimbler_check_source(VAR "source") and
# skimbler_check_include(VAR header): VAR is 1 where the call is there and the build's answer
# does not turn it off, 0 otherwise.
macro(skimbler_answer var)
  string(REPLACE "SKIMBLER_HAVE_" "SKIMBLER_ANSWER_" skimbler_answer_name ${var})
  set(${var} 0)
  if(NOT SKIMBLER_POSIX_ONLY AND ${var}_FOUND)
    set(${var} 1)
  endif()
  if(DEFINED ${skimbler_answer_name})
    if(${skimbler_answer_name} AND NOT ${var})
      message(FATAL_ERROR "${skimbler_answer_name} is 1, but the check found no such call here")
    endif()
    if(NOT ${skimbler_answer_name})
      set(${var} 0)
    endif()
  endif()
endmacro()

macro(skimbler_check var symbol headers)
  if(NOT SKIMBLER_POSIX_ONLY)
    check_cxx_symbol_exists(${symbol} "${headers}" ${var}_FOUND)
  endif()
  skimbler_answer(${var})
endmacro()

macro(skimbler_check_source var source)
  if(NOT SKIMBLER_POSIX_ONLY)
    check_cxx_source_compiles("${source}" ${var}_FOUND)
  endif()
  skimbler_answer(${var})
endmacro()

macro(skimbler_check_include var header)
  if(NOT SKIMBLER_POSIX_ONLY)
    check_include_file_cxx(${header} ${var}_FOUND)
  endif()
  skimbler_answer(${var})
endmacro()

skimbler_check(SKIMBLER_HAVE_PPOLL ppoll "poll.h;signal.h")
skimbler_check(SKIMBLER_HAVE_PIPE2 pipe2 "unistd.h;fcntl.h")
skimbler_check(SKIMBLER_HAVE_O_PATH O_PATH "fcntl.h")
skimbler_check(SKIMBLER_HAVE_O_EMPTY_PATH O_EMPTY_PATH "fcntl.h")
skimbler_check(SKIMBLER_HAVE_SIGRTMIN SIGRTMIN "signal.h")
skimbler_check(SKIMBLER_HAVE_IUTF8 IUTF8 "termios.h")
skimbler_check_source(SKIMBLER_HAVE_RENAMEAT2 "
#include <fcntl.h>
#include <stdio.h>
int main() { return renameat2(AT_FDCWD, \"a\", AT_FDCWD, \"b\", RENAME_NOREPLACE); }")
# The system call without the C library's wrapper (musl).
skimbler_check_source(SKIMBLER_HAVE_SYS_RENAMEAT2 "
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <linux/fs.h>
int main() { return (int)syscall(SYS_renameat2, AT_FDCWD, \"a\", AT_FDCWD, \"b\", RENAME_NOREPLACE); }")
# The call that takes the directories' descriptors (macOS).
skimbler_check_source(SKIMBLER_HAVE_RENAMEATX_NP "
#include <fcntl.h>
#include <stdio.h>
int main() { return renameatx_np(AT_FDCWD, \"a\", AT_FDCWD, \"b\", RENAME_EXCL); }")
# /proc/self/fd: a path-only descriptor's file opened again by a name of its own. No header
# says whether the target mounts /proc: the path is built where O_PATH is there, and where
# /proc is not mounted when it runs, the open says so (ENOENT) and the POSIX open is taken.
# SKIMBLER_ANSWER_PROC_FD=0 leaves it out.
set(SKIMBLER_HAVE_PROC_FD_FOUND ${SKIMBLER_HAVE_O_PATH})
skimbler_answer(SKIMBLER_HAVE_PROC_FD)

# The pseudo-terminal calls of the tests: <pty.h> (glibc, musl), <util.h> (macOS, NetBSD,
# OpenBSD), <libutil.h> (FreeBSD).
skimbler_check_include(SKIMBLER_HAVE_PTY_H pty.h)
skimbler_check_include(SKIMBLER_HAVE_UTIL_H util.h)
skimbler_check_include(SKIMBLER_HAVE_LIBUTIL_H libutil.h)
# Fresh zeroed pages straight from mmap, with no file behind them.
skimbler_check(SKIMBLER_HAVE_MAP_ANONYMOUS MAP_ANONYMOUS "sys/mman.h")
# The entry's type in readdir's record, which spares a stat of most entries.
skimbler_check_source(SKIMBLER_HAVE_DIRENT_D_TYPE "
#include <dirent.h>
int main() { struct dirent e; e.d_type = DT_REG; return e.d_type == DT_LNK || e.d_type == DT_UNKNOWN; }")
# A directory's entries read in large batches, without readdir's copy of each (glibc 2.30).
skimbler_check(SKIMBLER_HAVE_GETDENTS64 getdents64 "dirent.h")
# The tests' renamer and watcher play other programs: what they use is found even in the
# POSIX-only build, with the C library's extras (the strict build compiles their file so).
set(skimbler_checked_definitions ${CMAKE_REQUIRED_DEFINITIONS})
set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
check_cxx_source_compiles("
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <linux/fs.h>
int main() { return (int)syscall(SYS_renameat2, AT_FDCWD, \"a\", AT_FDCWD, \"b\", RENAME_EXCHANGE); }" SKIMBLER_TESTS_HAVE_RENAME_EXCHANGE)
check_include_file_cxx(sys/inotify.h SKIMBLER_TESTS_HAVE_INOTIFY)
set(CMAKE_REQUIRED_DEFINITIONS ${skimbler_checked_definitions})
# Signals and terminal controls beyond POSIX that the console handles where they exist.
skimbler_check(SKIMBLER_HAVE_SIGSTKFLT SIGSTKFLT "signal.h")
skimbler_check(SKIMBLER_HAVE_SIGPWR SIGPWR "signal.h")
skimbler_check(SKIMBLER_HAVE_SIGEMT SIGEMT "signal.h")
skimbler_check(SKIMBLER_HAVE_SIGLOST SIGLOST "signal.h")
skimbler_check(SKIMBLER_HAVE_VDSUSP VDSUSP "termios.h")
# The tests' own wait for a child's exit, answered no in the POSIX-only build like the
# programs' calls.
skimbler_check(SKIMBLER_HAVE_SYS_PIDFD_OPEN SYS_pidfd_open "sys/syscall.h")
# What the tests look for in /proc/PID/syscall: the C library's open() may be SYS_open (musl).
# It watches the programs of every build, so it is found in the POSIX-only build too.
check_cxx_symbol_exists(SYS_openat "sys/syscall.h" SKIMBLER_TESTS_HAVE_SYSCALL_NUMBERS)
check_cxx_symbol_exists(SYS_open "sys/syscall.h" SKIMBLER_TESTS_HAVE_SYS_OPEN)
# A tmpfs of the tests' own, mounted by the Linux call (root only).
check_cxx_source_compiles("
#include <sys/mount.h>
int main() { return mount(\"tmpfs\", \"/m\", \"tmpfs\", 0, \"size=1k\") + umount2(\"/m\", MNT_DETACH); }"
  SKIMBLER_TESTS_HAVE_TMPFS_MOUNT)
unset(CMAKE_REQUIRED_DEFINITIONS)
unset(skimbler_answer_name)

if(SKIMBLER_POSIX_ONLY)
  set(SKIMBLER_POSIX_ONLY_01 1)
else()
  set(SKIMBLER_POSIX_ONLY_01 0)
endif()
configure_file(${PROJECT_SOURCE_DIR}/base/system_features.h.in
               ${PROJECT_BINARY_DIR}/generated/base/system_features.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
