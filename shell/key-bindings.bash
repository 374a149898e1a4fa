# skimbler on the bash command line: Ctrl-T lists the files named by the word before the
# cursor, and puts the names you mark there, each quoted as one word.
#
#   source /usr/share/skimbler/shell/key-bindings.bash      # in ~/.bashrc
#
# SKIMBLER_KEY, set before sourcing, names another key in bind's syntax ('\C-f', '\ef');
# set to the empty string, the widget is defined and no key is bound.

if [[ $- == *i* ]]; then
  if ((BASH_VERSINFO[0] < 4)); then
    echo "skimbler: the key binding needs bash 4.0 or later (READLINE_LINE); no key bound" >&2
  else

    # Scans TEXT as the shell's lexer would and sets the caller's __skimbler_start to where
    # its last word starts (after the last blank or operator no quote protects), and
    # __skimbler_word to that word with its quotes removed.
    __skimbler_scan() {
      local text=$1 quote='' ansi='' piece c
      local -i i=0
      __skimbler_start=0 __skimbler_word=''
      while ((i < ${#text})); do
        c=${text:i:1}
        case $quote in
          "'")
            if [[ $c == "'" ]]; then quote=''; else __skimbler_word+=$c; fi ;;
          '"')
            if [[ $c == '"' ]]; then
              quote=''
            elif [[ $c == '\' && ${text:i+1:1} == [\$\`\"\\] ]]; then
              __skimbler_word+=${text:i+1:1}
              i+=1
            else
              __skimbler_word+=$c
            fi ;;
          '$')
            if [[ $c == "'" ]]; then
              # $'...' holds no expansion: evaluating the scanned string only decodes it.
              eval "piece=\$'$ansi'"
              __skimbler_word+=$piece
              quote='' ansi=''
            else
              [[ $c == '\' ]] && { ansi+=$c; i+=1; c=${text:i:1}; }
              ansi+=$c
            fi ;;
          *)
            case $c in
              '\') __skimbler_word+=${text:i+1:1}; i+=1 ;;
              "'" | '"') quote=$c ;;
              '$')
                if [[ ${text:i+1:1} == "'" ]]; then
                  quote='$'; i+=1
                elif [[ ${text:i+1:1} == '"' ]]; then
                  quote='"'; i+=1
                else
                  __skimbler_word+=$c
                fi ;;
              ' ' | $'\t' | $'\n' | ';' | '&' | '|' | '<' | '>' | '(' | ')')
                __skimbler_start=$((i + 1)) __skimbler_word='' ;;
              *) __skimbler_word+=$c ;;
            esac ;;
        esac
        i+=1
      done
    }

    # Sets the caller's __skimbler_masks to what the word (quotes removed) asks for: every
    # file, a mask, a directory's files or the names it begins.
    __skimbler_masks_for() {
      local raw=$1 word=$2
      [[ $raw == '~' || $raw == '~/'* ]] && word=$HOME${word:1}
      if [[ -z $word ]]; then
        __skimbler_masks=('*.*')
      elif [[ $word == *[*?]* ]]; then
        __skimbler_masks=("$word")
      elif [[ -d $word ]]; then
        __skimbler_masks=("${word%/}/*.*")
      elif [[ ${word##*/} == *.* ]]; then
        # A dot in the word ends the masks' base: "a.t*" finds a.txt, "a.t*.*" a.txt.gz.
        __skimbler_masks=("$word*.*" "$word*")
      else
        __skimbler_masks=("$word*.*")
      fi
      # A mask that begins with "-" would name the output file, or ask for the usage text.
      __skimbler_masks=("${__skimbler_masks[@]/#-/./-}")
    }

    # Sets the caller's __skimbler_text to the names skimbler writes, each quoted as one
    # word, separated by one blank and followed by one; empty when none was marked.
    __skimbler_pick() {
      local name quoted output
      output=$(SKIMBLER_LINE_END=lf command skimbler - "$@" </dev/tty)
      __skimbler_text=''
      [[ -n $output ]] || return 0
      while IFS= read -r name; do
        [[ $name == -* ]] && name=./$name
        printf -v quoted '%q' "$name"
        __skimbler_text+="$quoted "
      done <<<"$output"
    }

    # The widget: the line and its cursor are bind -x's READLINE_LINE and READLINE_POINT.
    # Its status, 124, has readline redraw the whole prompt below the picker's screen.
    skimbler-widget() {
      local line=$READLINE_LINE
      local -i point=$READLINE_POINT
      local __skimbler_start __skimbler_word __skimbler_text
      local -a __skimbler_masks
      __skimbler_scan "${line:0:point}"
      __skimbler_masks_for "${line:__skimbler_start:point-__skimbler_start}" "$__skimbler_word"
      __skimbler_pick "${__skimbler_masks[@]}"
      if [[ -n $__skimbler_text ]]; then
        READLINE_LINE=${line:0:__skimbler_start}$__skimbler_text${line:point}
        READLINE_POINT=$((__skimbler_start + ${#__skimbler_text}))
      fi
      return 124
    }

    __skimbler_bind() {
      local key=${SKIMBLER_KEY-'\C-t'} keymap
      [[ -n $key ]] || return 0
      for keymap in emacs-standard vi-insert vi-command; do
        bind -m "$keymap" -x "\"$key\": skimbler-widget"
      done
    }
    __skimbler_bind
  fi
fi
