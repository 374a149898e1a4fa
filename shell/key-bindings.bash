# skimbler on the bash command line: Ctrl-T lists the files named by the word before the
# cursor, and puts the names you mark there, each quoted as one word.
#
#   source /usr/share/skimbler/shell/key-bindings.bash      # in ~/.bashrc
#
# SKIMBLER_KEY, set before sourcing, names another key in bind's syntax ('\C-f', '\ef');
# set to the empty string, the widget is defined and no key is bound. Bound by hand in the
# vi-command keymap, the widget takes the argument vi-command.
#
# Each helper writes its result to standard output. Aliases are expanded as a function is
# read, so none is while this file's are; builtin and command keep the user's functions out.

\builtin shopt -q expand_aliases && __skimbler_aliases=1
\builtin shopt -u expand_aliases

if [[ $- == *i* ]]; then
  if ((BASH_VERSINFO[0] < 4)); then
    builtin echo "skimbler: the key binding needs bash 4.0 or later (READLINE_LINE); no key bound" >&2
  else

    # Scans TEXT as the shell's lexer would and writes where its last word starts (after the
    # last blank or operator no quote protects), a blank, and that word with its quotes
    # removed, followed by a dot that keeps a trailing newline.
    __skimbler_scan() {
      builtin local text="$1" quote='' ansi='' word='' c
      builtin local -i i=0 start=0
      while ((i < ${#text})); do
        c=${text:i:1}
        case $quote in
          "'")
            if [[ $c == "'" ]]; then quote=''; else word+=$c; fi ;;
          '"')
            if [[ $c == '"' ]]; then
              quote=''
            elif [[ $c == \\ && ${text:i+1:1} == [\$\`\"\\] ]]; then
              word+=${text:i+1:1}
              i+=1
            else
              word+=$c
            fi ;;
          '$')
            if [[ $c == "'" ]]; then
              word+=$(__skimbler_ansi "$ansi")
              word=${word%.}
              quote='' ansi=''
            else
              [[ $c == \\ ]] && { ansi+=$c; i+=1; c=${text:i:1}; }
              ansi+=$c
            fi ;;
          *)
            case $c in
              \\) word+=${text:i+1:1}; i+=1 ;;
              "'" | '"') quote=$c ;;
              '$')
                if [[ ${text:i+1:1} == "'" ]]; then
                  quote='$'; i+=1
                elif [[ ${text:i+1:1} == '"' ]]; then
                  quote='"'; i+=1
                else
                  word+=$c
                fi ;;
              ' ' | $'\t' | $'\n' | ';' | '&' | '|' | '<' | '>' | '(' | ')')
                start=$((i + 1)) word='' ;;
              *) word+=$c ;;
            esac ;;
        esac
        i+=1
      done
      builtin printf '%d %s.' "$start" "$word"
    }

    # Writes the inside of a $'...' word decoded, followed by a dot. The decoding is bash's
    # own, of text only: nothing in it runs. Before bash 4.4 the text stays as typed.
    __skimbler_ansi() {
      if ((BASH_VERSINFO[0] > 4 || BASH_VERSINFO[1] >= 4)); then
        builtin printf '%s.' "${1@E}"
      else
        builtin printf '%s.' "$1"
      fi
    }

    # Writes what the word (as typed, and with its quotes removed) asks for, one mask a line:
    # every file, a mask, a directory's files or the names it begins.
    __skimbler_masks_for() {
      builtin local raw="$1" word="$2" mask
      builtin local -a masks
      [[ $raw == \~ || $raw == \~/* ]] && word=$HOME${word:1}
      if [[ -z $word ]]; then
        masks=('*.*')
      elif [[ $word == *[*?]* ]]; then
        masks=("$word")
      elif [[ -d $word ]]; then
        masks=("${word%/}/*.*")
      elif [[ ${word##*/} == *.* ]]; then
        # A dot in the word ends the masks' base: "a.t*" finds a.txt, "a.t*.*" a.txt.gz.
        masks=("$word*.*" "$word*")
      else
        masks=("$word*.*")
      fi
      for mask in "${masks[@]}"; do
        # A mask that begins with "-" would name the output file, or ask for the usage text.
        [[ $mask == -* ]] && mask=./$mask
        builtin printf '%s\n' "$mask"
      done
    }

    # Writes the names skimbler writes, each quoted as one word, separated by one blank and
    # followed by one; nothing when none was marked. They come as a NUL list, which carries
    # any name (a newline in one included); before bash 4.4, as lines.
    __skimbler_pick() {
      builtin local name quoted form=nul end=''
      if ((BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] < 4)); then
        form=lf end=$'\n'
      fi
      SKIMBLER_LINE_END=$form \builtin command skimbler - "$@" </dev/tty |
        while IFS= builtin read -r -d "$end" name; do
          [[ $name == -* ]] && name=./$name
          builtin printf -v quoted '%q' "$name"
          builtin printf '%s ' "$quoted"
        done
    }

    # Puts the names for the word that ends at POINT into READLINE_LINE in its place, sets
    # back the E and T of FLAGS and returns 124.
    __skimbler_insert() {
      builtin local line="$READLINE_LINE" scan word text
      builtin local -i point="$1" start
      builtin local -a masks
      scan=$(__skimbler_scan "${line:0:point}")
      start=${scan%% *}
      word=${scan#* }
      builtin mapfile -t masks <<<"$(__skimbler_masks_for "${line:start:point-start}" "${word%.}")"
      text=$(__skimbler_pick "${masks[@]}")
      if [[ -n $text ]]; then
        READLINE_LINE=${line:0:start}$text${line:point}
        READLINE_POINT=$((start + ${#text}))
      fi
      [[ $2 == *E* ]] && builtin set -E
      [[ $2 == *T* ]] && builtin set -T
      builtin return 124
    }

    # The widget: the line and its cursor are bind -x's READLINE_LINE and READLINE_POINT; in
    # vi command mode the cursor stands on the word's last character. Its helpers run with
    # no DEBUG, RETURN or ERR trap of the user's, and the widget runs no command after them.
    skimbler-widget() {
      builtin local flags="$-"
      builtin local -i point="$READLINE_POINT"
      builtin set +ET
      [[ ${1-} == vi-command && $point -lt ${#READLINE_LINE} ]] && point+=1
      __skimbler_insert "$point" "$flags"
    }

    # Bound as the left of an && list, the widget's status 124 (readline then redraws the
    # whole prompt below the picker's screen) never ends a shell under set -e.
    __skimbler_bind() {
      builtin local key="${SKIMBLER_KEY-\\C-t}"
      [[ -n $key ]] || builtin return 0
      builtin bind -m emacs-standard -x "\"$key\": skimbler-widget && :"
      builtin bind -m vi-insert -x "\"$key\": skimbler-widget && :"
      builtin bind -m vi-command -x "\"$key\": skimbler-widget vi-command && :"
    }
    __skimbler_bind
    builtin unset -f __skimbler_bind
  fi
fi

[[ -n ${__skimbler_aliases-} ]] && \builtin shopt -s expand_aliases
\builtin unset -v __skimbler_aliases
