// The one call of the tests' support that POSIX lacks: glibc declares wait4 only beyond
// POSIX, so in a strict POSIX build this file alone is compiled with the extras
// (tests/support/CMakeLists.txt).
#include <sys/resource.h>
#include <sys/wait.h>

#include "tests/support/peak_memory.h"

pid_t WaitWithUsage(pid_t pid, int* status, int options, rusage* usage) {
  return wait4(pid, status, options, usage);
}
