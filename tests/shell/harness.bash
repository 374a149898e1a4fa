# What the shell binding tests share: a fixture directory, a shell in tmux on a socket of
# this test's own, waits for what the pane must show, and one table row run as a user would:
# type a command start, press the key, mark names, run the line, compare what it received.
#
# A test script sets shell_name and newline_key (the key that puts a newline into the command
# line) and defines write_rc (RC_FILE BEFORE) and shell_argv (RC_FILE: sets the array
# shell_args to what starts the shell on it), then sources this file, runs its rows with
# run_case and ends with finish.
set -euo pipefail
: "${shell_name:?}" "${newline_key:?}"

bin_dir=$(cd "$1" && pwd)
tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck disable=SC2034 # read by the test scripts and their tables
binding=$tree/shell/key-bindings.$shell_name
socket=skimbler-$shell_name-$$
tmp=$(mktemp -d)
# Every case's command starts so: what it receives lands in $tmp/got.
# shellcheck disable=SC2034
nl=$'\n'
# shellcheck disable=SC2034
cmd="printf '<%s>\n' >../got "
home=$tmp/home
work=$tmp/work
got=$tmp/got
# Each case's shell keeps its settings and history here, made afresh for each case.
state=$tmp/state
failures=0
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$tmp"' EXIT

# Names sort lower-cased: -dash, a b.txt, back\slash, bang!, d$ollar, it's, plain.c, q"uote,
# st*r, ~tilde, übung.txt. sub/ and docs/ are directories, which the picker does not list.
# many/, beside work/, holds one name more than the picker's table.
mkdir -p "$work/sub" "$home/docs" "$tmp/many"
# shellcheck disable=SC2016 # the names hold a $ and a backslash
(cd "$work" && touch -- -dash 'a b.txt' 'back\slash' 'bang!' 'd$ollar' "it's" plain.c \
  'q"uote' 'st*r' '~tilde' 'übung.txt' sub/one.c sub/two.h)
(cd "$tmp/many" && printf 'n%04d.txt\0' {0..1200} | xargs -0 touch --)
# odd/, beside work/, holds names with a newline, a tab and an escape byte, which only a NUL
# list carries; odd is what printf gets for them.
mkdir -p "$tmp/odd"
(cd "$tmp/odd" && touch -- $'a\nb.txt' $'c\td.txt' $'e\e[2Jf.txt')
# shellcheck disable=SC2034
odd=$'<a\nb.txt>\n<c\td.txt>\n<e\e[2Jf.txt>\n'
touch "$home/docs/memo.txt"
printf 'set -g default-terminal screen\n' >"$tmp/tmux.conf"

pane() { tmux -L "$socket" capture-pane -p -t case "$@"; }
cursor_line() {
  local row
  row=$(tmux -L "$socket" display-message -p -t case '#{cursor_y}')
  pane -S "$row" -E "$row"
}

# Polls until CONDITION (a command) holds; the bound only guards against a hang. A shell
# that has ended fails the wait at once.
wait_until() {
  local what=$1 tries=0
  shift
  until "$@"; do
    tries=$((tries + 1))
    if ((tries % 20 == 0)) && ! tmux -L "$socket" has-session -t case 2>/dev/null; then
      echo "the shell ended while waiting for $what" >&2
      return 1
    fi
    if ((tries > 3000)); then
      echo "timed out waiting for $what; the pane:" >&2
      pane >&2 || true
      return 1
    fi
    sleep 0.01
  done
}
cursor_column() { tmux -L "$socket" display-message -p -t case '#{cursor_x}'; }
cursor_left() { (($(cursor_column) < $1)); }
shows() { pane | grep -qF -- "$1"; }
# The picker's screen is up, or its note that the names did not fit, which Enter passes.
picker_or_note() { shows '"ESC" to abort.' || shows 'CR to continue'; }
prompt_is_empty() { [[ $(cursor_line) == *'READY>' ]]; }
# The widget is back: the picker's screen stays above, the cursor is on the prompt again.
widget_returned() { [[ $(pane -S 0 -E 0) == '╔'* && $(pane -S 24) == *'READY> '* ]]; }

start_shell() {
  local before=$1
  local -a shell_args
  rm -rf "$state"
  mkdir -p "$state/config" "$state/data"
  write_rc "$tmp/rc" "$before"
  shell_argv "$tmp/rc"
  tmux -L "$socket" -f "$tmp/tmux.conf" new-session -d -s case -x 100 -y 30 -c "$work" \
    env -i HOME="$home" PATH="$bin_dir:/usr/bin:/bin" TERM=screen LANG=C.UTF-8 \
    XDG_CONFIG_HOME="$state/config" XDG_DATA_HOME="$state/data" \
    ASAN_OPTIONS="${ASAN_OPTIONS-}" UBSAN_OPTIONS="${UBSAN_OPTIONS-}" \
    "${shell_args[@]}"
  wait_until "the first prompt" prompt_is_empty
}

# The prompt's first line must stand on row 25, the first below the picker's 80 by 25
# screen (whose first row is still there), and the prompt be there once: no stale copy.
check_prompt_placement() {
  local first=$1 line copies
  line=$(pane -S 24 -E 24)
  copies=$(pane | grep -c 'READY>')
  [[ $line == *"$first"* && $copies == 1 ]] && return 0
  echo "the prompt's first line ($first) is not on row 25, or the prompt is there $copies times; the pane:" >&2
  pane | cat -n >&2
  return 1
}

# The note that the names did not fit is ordinary lines: they start a row of their own, not
# after the command line being typed.
check_note_placement() {
  pane | grep -q '^Too many files were specified by the masks\.' && return 0
  echo "the note does not start a row of its own; the pane:" >&2
  pane | cat -n >&2
  return 1
}

# Types TEXT as it reads, each newline in it as newline_key.
type_text() {
  local text=$1 line
  while [[ $text == *$'\n'* ]]; do
    line=${text%%$'\n'*}
    text=${text#*$'\n'}
    [[ -z $line ]] || tmux -L "$socket" send-keys -t case -l -- "$line"
    tmux -L "$socket" send-keys -t case "$newline_key"
  done
  [[ -z $text ]] || tmux -L "$socket" send-keys -t case -l -- "$text"
}

# Runs the rows of a table read from standard input, one a line, fields split at "|" as
# run_case takes them; each field but NAME is expanded as a double-quoted string, and \n
# in EXPECTED is a newline ($nl elsewhere).
run_table() {
  local name before start move key picker after expected
  while IFS='|' read -r name before start move key picker after expected; do
    eval "before=\"$before\" start=\"$start\" after=\"$after\" expected=\"$expected\""
    run_case "$name" "$before" "$start" "$move" "$key" "$picker" "$after" "${expected//\\n/$'\n'}"
  done
}

# run_case NAME BEFORE START MOVE KEY PICKER AFTER EXPECTED
#   BEFORE   rc lines before the binding's file is sourced ("-": the default rc)
#   START    text typed at the prompt (a newline as newline_key); MOVE then the tmux keys sent after
#            it ("-": none)
#   KEY      the key pressed for the widget; PICKER the keys sent to the picker ("-": no
#            picker runs; a note that the names did not fit gets Enter first); AFTER text
#            typed once the widget is back
#   EXPECTED what the command writes, byte for byte
run_case() {
  local name=$1 before=$2 start=$3 move=$4 key=$5 picker=$6 after=$7 expected=$8
  local first='READY>' ok=1 last_line
  [[ $before == *'top\n'* ]] && first='top'
  [[ $before == - ]] && before=''
  rm -f "$got"
  if start_shell "$before"; then
    type_text "$start" || ok=0
    # The pane keeps no trailing blank.
    last_line=${start##*$'\n'}
    wait_until "the typed text" shows "${last_line%"${last_line##*[! ]}"}" || ok=0
    if [[ $move != - ]]; then
      local column
      column=$(cursor_column) || column=0
      # shellcheck disable=SC2086 # the keys are split at blanks
      tmux -L "$socket" send-keys -t case $move || ok=0
      wait_until "the cursor's move" cursor_left "$column" || ok=0
    fi
    tmux -L "$socket" send-keys -t case "$key" || ok=0
    if [[ $picker != - ]]; then
      if wait_until "the picker's screen" picker_or_note && shows 'CR to continue'; then
        check_note_placement || ok=0
        tmux -L "$socket" send-keys -t case Enter || ok=0
      fi
      # shellcheck disable=SC2086 # the keys are split at blanks
      wait_until "the picker's screen" shows '"ESC" to abort.' &&
        tmux -L "$socket" send-keys -t case $picker &&
        wait_until "the widget's return" widget_returned &&
        check_prompt_placement "$first" || ok=0
    fi
    if ((ok)); then
      type_text "$after" && tmux -L "$socket" send-keys -t case Enter &&
        wait_until "the command's end" prompt_is_empty || ok=0
    fi
  else
    ok=0
  fi
  if ((ok)) && [[ -f $got ]] && [[ $(od -An -c "$got") == "$(printf %s "$expected" | od -An -c)" ]]; then
    echo "ok: $shell_name $name"
  else
    echo "FAILED: $shell_name $name"
    echo "  expected: $(printf %s "$expected" | od -An -c | tr -s ' ')"
    echo "  got:      $( (od -An -c "$got" 2>/dev/null || echo '(no file)') | tr -s ' ')"
    pane | sed 's/^/  | /' || true
    failures=$((failures + 1))
  fi
  tmux -L "$socket" kill-session -t case 2>/dev/null || true
}

# Sourced by a shell that is not interactive, the file must print nothing and define nothing.
check_silent_when_not_interactive() {
  local out
  out=$(cd "$work" && env -i HOME="$home" PATH="$bin_dir:/usr/bin:/bin" \
    XDG_CONFIG_HOME="$state/config" XDG_DATA_HOME="$state/data" \
    "$shell_name" -c "$1" 2>&1) || true
  if [[ $out == "$2" ]]; then
    echo "ok: $shell_name not interactive"
  else
    echo "FAILED: $shell_name not interactive: printed <$out>, not <$2>"
    failures=$((failures + 1))
  fi
}

finish() {
  if ((failures)); then
    echo "$failures $shell_name case(s) failed"
    exit 1
  fi
}
