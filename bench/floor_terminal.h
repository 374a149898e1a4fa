/* What every picker on a terminal does before its first screen, where the floor program is
   built to do it too: the locale's character type read, the terminal's description loaded. */
#ifndef BENCH_FLOOR_TERMINAL_H
#define BENCH_FLOOR_TERMINAL_H

void SetUpTheTerminal(void);

#endif
