# skimbler on the zsh command line: Ctrl-T lists the files named by the word before the
# cursor, and puts the names you mark there, each quoted as one word.
#
#   source /usr/share/skimbler/shell/key-bindings.zsh       # in ~/.zshrc
#
# SKIMBLER_KEY, set before sourcing, names another key in bindkey's syntax ('^F', '\ef');
# set to the empty string, the widget is defined and no key is bound.

if [[ -o interactive ]]; then

  # Sets the caller's raw to the word before the cursor as typed (empty after a blank or an
  # operator), split as zsh's own lexer splits the line.
  __skimbler_word() {
    local -a words
    words=(${(z)LBUFFER})
    raw=${words[-1]-}
    if [[ -z $raw || $LBUFFER != *"$raw" || -z ${raw//[;&|<>()]/} ]]; then
      raw=''
    fi
  }

  # The quote that the word leaves open (none, ' or "), to close before removing quotes:
  # a word being typed often is "my fi.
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
    print -rn -- $quote
  }

  # Sets the caller's masks to what the word asks for: every file, a mask, a directory's
  # files or the names it begins.
  __skimbler_masks_for() {
    local raw=$1 word=$1$(__skimbler_open_quote $1)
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
    # A mask that begins with "-" would name the output file, or ask for the usage text.
    masks=("${(@)masks/#-/./-}")
  }

  # Sets the caller's text to the names skimbler writes, each quoted as one word, separated
  # by one blank and followed by one; empty when none was marked.
  __skimbler_pick() {
    local name
    local -a names
    names=(${(f)"$(SKIMBLER_LINE_END=lf command skimbler - "$@" </dev/tty)"})
    text=''
    for name in $names; do
      [[ $name == -* ]] && name=./$name
      text+="${(q)name} "
    done
  }

  # zle -I first: zle then draws the whole prompt afresh where the picker leaves the cursor,
  # below its final screen (reset-prompt would move up into that screen first).
  skimbler-widget() {
    emulate -L zsh
    local raw text
    local -a masks
    __skimbler_word
    __skimbler_masks_for "$raw"
    zle -I
    __skimbler_pick $masks
    [[ -n $text ]] && LBUFFER=${LBUFFER%"$raw"}$text
    return 0
  }

  () {
    emulate -L zsh
    local key=${SKIMBLER_KEY-'^T'} keymap
    zle -N skimbler-widget
    [[ -n $key ]] || return 0
    for keymap in emacs viins vicmd; do
      bindkey -M $keymap $key skimbler-widget
    done
  }
fi
