/*
 * Reads the character locale and TERM's description, then frees the latter; failure exits with
 * status 1.
 */
#include "bench/floor_terminal.h"

#include <curses.h>
#include <locale.h>
#include <stdlib.h>
#include <term.h>

void SetUpTheTerminal(void) {
  int status = 0;
  setlocale(LC_CTYPE, "");
  if (setupterm(NULL, 1, &status) != OK) exit(1);
  del_curterm(cur_term);
}
