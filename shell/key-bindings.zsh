# skimbler on the zsh command line: Ctrl-T lists the files named by the word before the
# cursor, and puts the names you mark there, each quoted as one word.
#
#   source /usr/share/skimbler/shell/key-bindings.zsh       # in ~/.zshrc
#
# SKIMBLER_KEY, set before sourcing, names another key in bindkey's syntax ('^F', '\ef');
# set to the empty string, the widget is defined and no key is bound.
#
# Each helper writes its result to standard output. Aliases are expanded as a function is
# read, so none is while this file's are (nor at run time); builtin keeps the user's
# functions out.

__skimbler_aliases=${options[aliases]-on}
\builtin setopt no_aliases

if [[ -o interactive ]]; then

  # Writes the word before the cursor in TEXT as typed (nothing after a blank or an
  # operator), split as zsh's own lexer splits the line.
  __skimbler_word() {
    local -a words
    local raw
    words=(${(z)1})
    raw=${words[-1]-}
    if [[ -n $raw && $1 == *"$raw" && -n ${raw//[;&|<>()]/} ]]; then
      builtin print -rn -- $raw
    fi
  }

  # Writes the quote that the word leaves open (none, ' or "), to close before removing
  # quotes: a word being typed often is "my fi.
  __skimbler_open_quote() {
    local c quote='' i
    for (( i = 1; i <= ${#1}; i++ )); do
      c=${1[i]}
      case $quote$c in
        (\\) (( i++ )) ;;
        ("'"?) [[ $c == "'" ]] && quote='' ;;
        ('"\\') (( i++ )) ;;
        ('""') quote='' ;;
        ("'" | '"') quote=$c ;;
      esac
    done
    builtin print -rn -- $quote
  }

  # Writes what the word asks for, one mask a line: every file, a mask, a directory's files
  # or the names it begins.
  __skimbler_masks_for() {
    local raw=$1 word=$1$(__skimbler_open_quote "$1") mask
    local -a masks
    word=${(Q)word}
    [[ $raw == '~' || $raw == '~/'* ]] && word=$HOME${word:1}
    if [[ -z $word ]]; then
      masks=('*.*')
    elif [[ $word == *[*?]* ]]; then
      masks=("$word")
    elif [[ -d $word ]]; then
      masks=("${word%/}/*.*")
    elif [[ ${word:t} == *.* ]]; then
      # A dot in the word ends the masks' base: "a.t*" finds a.txt, "a.t*.*" a.txt.gz.
      masks=("$word*.*" "$word*")
    else
      masks=("$word*.*")
    fi
    for mask in $masks; do
      # A mask that begins with "-" would name the output file, or ask for the usage text.
      [[ $mask == -* ]] && mask=./$mask
      builtin print -r -- $mask
    done
  }

  # Writes the names skimbler writes, each quoted as one word, separated by one blank and
  # followed by one; nothing when none was marked. They come as a NUL list, which carries
  # any name (a newline in one included).
  __skimbler_pick() {
    local name
    local -a names
    names=(${(0)"$(SKIMBLER_LINE_END=nul builtin command skimbler - "$@" </dev/tty)"})
    for name in $names; do
      [[ $name == -* ]] && name=./$name
      builtin print -rn -- "${(q)name} "
    done
  }

  # The widget runs with zsh's own options, the usual IFS and no DEBUG trap; the user's
  # come back as it returns. In vi command mode the cursor stands on the word's last
  # character. zle -I first: zle then draws the whole prompt afresh where the picker leaves
  # the cursor, below its final screen (reset-prompt would move up into that screen first).
  skimbler-widget() {
    builtin emulate -L zsh
    builtin setopt local_traps no_aliases
    builtin trap - DEBUG
    local IFS=$' \t\n\0' raw text
    local -a masks
    local -i cursor=$CURSOR
    [[ $KEYMAP == vicmd && -n $RBUFFER ]] && (( CURSOR++ ))
    raw=$(__skimbler_word "$LBUFFER")
    masks=(${(f)"$(__skimbler_masks_for "$raw")"})
    builtin zle -I
    text=$(__skimbler_pick $masks)
    if [[ -n $text ]]; then
      LBUFFER=${LBUFFER%"$raw"}$text
    else
      CURSOR=$cursor
    fi
    return 0
  }

  () {
    builtin emulate -L zsh
    local key=${SKIMBLER_KEY-'^T'} keymap
    builtin zle -N skimbler-widget
    [[ -n $key ]] || return 0
    for keymap in emacs viins vicmd; do
      builtin bindkey -M $keymap $key skimbler-widget
    done
  }
fi

[[ $__skimbler_aliases == on ]] && \builtin setopt aliases
\builtin unset __skimbler_aliases
