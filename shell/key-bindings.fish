# skimbler on the fish command line: Ctrl-T lists the files named by the word before the
# cursor, and puts the names you mark there, each quoted as one word.
#
#   source /usr/share/skimbler/shell/key-bindings.fish      # in config.fish
#
# SKIMBLER_KEY, set before sourcing, names another key as bind takes it (\cf, or -k f2);
# set to the empty string, the widget is defined and no key is bound. With vi key
# bindings, source this file after fish_vi_key_bindings, which erases every binding.
#
# Each helper writes its result to standard output. builtin and command keep the user's
# functions (aliases too are functions in fish) out.

if status is-interactive

    # What the word (as typed, and unescaped) asks for, one mask a line: every file, a
    # mask, a directory's files or the names it begins.
    function __skimbler_masks_for -a raw word
        if string match -q -- '~' $raw; or string match -q -- '~/*' $raw
            set word $HOME(string sub -s 2 -- $word)
        end
        set -l masks
        if test -z "$word"
            set masks '*.*'
        else if string match -qr -- '[*?]' $word
            set masks $word
        else if test -d "$word"
            set masks (string replace -r -- '/?$' '/*.*' $word)
        else if string match -q -- '*.*' (string replace -r -- '.*/' '' $word)
            # A dot in the word ends the masks' base: "a.t*" finds a.txt, "a.t*.*" a.txt.gz.
            set masks "$word*.*" "$word*"
        else
            set masks "$word*.*"
        end
        # A mask that begins with "-" would name the output file, or ask for the usage text.
        string replace -r -- '^-' './-' $masks
    end

    # The names skimbler writes, each quoted as one word, each followed by one blank. They
    # come as a NUL list, which carries any name (a newline in one included).
    function __skimbler_pick
        for name in (SKIMBLER_LINE_END=nul command skimbler - $argv </dev/tty | string split0)
            string match -q -- '-*' $name; and set name ./$name
            builtin printf '%s ' (string escape -- $name)
        end
    end

    # The picker leaves the cursor below its final screen. A read that ends at once (its
    # prompt exits) has fish take the line the cursor is on as a fresh one, so the repaint
    # draws the whole prompt there, whatever height fish drew it with before; the cursor is
    # saved around it, as read draws the mode prompt.
    function skimbler_widget -d 'Put the names marked in skimbler onto the command line'
        # The line as commandline writes it, with the newline it adds after it: trimmed, it
        # would take with it an empty last line (the cursor at the start of a second line).
        set -l line (builtin commandline | string collect -N)
        set -l length (builtin math (string length -- "$line") - 1)
        set -l point (builtin commandline -C)
        set -l raw (builtin commandline -ct)
        # In vi's normal mode the cursor stands on the word's last character.
        if test "$fish_key_bindings" = fish_vi_key_bindings; and test "$fish_bind_mode" = default
            and test $point -lt $length
            set point (builtin math $point + 1)
            set -l char (string sub -s $point -l 1 -- "$line")
            set raw "$raw$char"
            string match -qr -- '^\s$' "$char"; and set raw ''
        end
        set -l word (string unescape -- "$raw")
        # What the picker prints before its screen (the note that the names did not fit)
        # starts a row of its own, not after the command line.
        builtin printf '\r\n'
        set -l text (__skimbler_pick (__skimbler_masks_for "$raw" "$word") | string collect)
        builtin printf '\e7'
        builtin read -l -p exit __skimbler_none </dev/tty
        builtin printf '\e8\e[J'
        if test -n "$text"
            # Cut as lists of lines, joined again by commandline -r: the rest of a line
            # of several lines stays where it was.
            set -l start (builtin math $point - (string length -- "$raw"))
            set -l before (string sub -l $start -- "$line")
            set -l after (string sub -s (builtin math $point + 1) -e -1 -- "$line")
            set before[-1] "$before[-1]$text$after[1]"
            builtin commandline -r -- $before $after[2..]
            builtin commandline -C (builtin math $start + (string length -- "$text"))
        end
        builtin commandline -f repaint
    end

    begin
        set -l key \ct
        set -q SKIMBLER_KEY; and set key $SKIMBLER_KEY
        if test -n "$key"
            builtin bind $key skimbler_widget
            builtin bind -M insert $key skimbler_widget
        end
    end
end
