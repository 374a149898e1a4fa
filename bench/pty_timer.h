#ifndef SKIMBLER_BENCH_PTY_TIMER_H
#define SKIMBLER_BENCH_PTY_TIMER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Starts argv[0] (a path) in cwd on a new 80 by 25 pseudo-terminal, with TERM=xterm-256color
   and LANG=C.UTF-8, and returns the milliseconds from just before the fork to the read that
   first brought `marker` among the bytes the program wrote to it. The program is then killed
   and reaped. Negative where the program ended, or timeout_ms passed, before the marker. */
double TimeToMarker(char* const argv[], const char* cwd, const char* marker, int timeout_ms);

#ifdef __cplusplus
}
#endif

#endif
