// What libc++'s own headers call of glibc beyond POSIX (its <mutex> and <locale> on glibc
// 2.30 and later), declared for a strict POSIX compile: glibc declares them only under
// _GNU_SOURCE or _DEFAULT_SOURCE, which would let the project's own code call every other
// extra unnoticed. Nothing of the project calls them.
#pragma once

// A file compiled with the extras (the tests' renamer) has glibc's own declarations.
#if !defined(_GNU_SOURCE) && !defined(_DEFAULT_SOURCE)

#include <locale.h>
#include <pthread.h>
#include <stdarg.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif
int pthread_cond_clockwait(pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*);
int vasprintf(char**, const char*, va_list);
long long strtoll_l(const char*, char**, int, locale_t);
unsigned long long strtoull_l(const char*, char**, int, locale_t);
float strtof_l(const char*, char**, locale_t);
double strtod_l(const char*, char**, locale_t);
long double strtold_l(const char*, char**, locale_t);
#ifdef __cplusplus
}
#endif
#endif
