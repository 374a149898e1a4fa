# skimbler on the fish command line: Ctrl-T lists the files named by the word before the
# cursor, and puts the names you mark there, each quoted as one word.
#
#   source /usr/share/skimbler/shell/key-bindings.fish      # in config.fish
#
# SKIMBLER_KEY, set before sourcing, names another key as bind takes it (\cf, or -k f2);
# set to the empty string, the widget is defined and no key is bound. With vi key
# bindings, source this file after fish_vi_key_bindings, which erases every binding.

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

    # The names skimbler writes, each quoted as one word, each followed by one blank.
    function __skimbler_pick
        for name in (SKIMBLER_LINE_END=lf command skimbler - $argv </dev/tty)
            string match -q -- '-*' $name; and set name ./$name
            printf '%s ' (string escape -- $name)
        end
    end

    # How many lines fish's repaint climbs from the cursor to redraw the prompt where it
    # drew it last: the prompt's lines but its last, and the command line's before the
    # cursor, wrapped ones too. fish joins the mode prompt's lines into one, and the
    # prompt's lines with newlines.
    function __skimbler_rows_above
        set -l prompt (fish_prompt 2>/dev/null)
        set -l mode
        functions -q fish_mode_prompt; and set mode (fish_mode_prompt 2>/dev/null | string join '')
        set prompt[1] "$mode$prompt[1]"
        set -l lines (commandline -c | string collect -N | string split \n)
        set lines[1] "$prompt[-1]$lines[1]"
        set -l rows (math (count $prompt) + (count $lines) - 2)
        for width in (string length --visible -- $lines)
            set rows (math "$rows + floor($width / $COLUMNS)")
        end
        echo $rows
    end

    # The picker leaves the cursor below its final screen; blank lines as many as the repaint
    # climbs bring the prompt back there, whole.
    function skimbler_widget -d 'Put the names marked in skimbler onto the command line'
        set -l raw (commandline -ct)
        set -l word (string unescape -- "$raw")
        set -l rows (__skimbler_rows_above)
        set -l text (__skimbler_pick (__skimbler_masks_for "$raw" "$word") | string collect)
        string repeat -N -n $rows \n
        if test -n "$text"
            set -l line (commandline | string collect)
            set -l point (commandline -C)
            set -l start (math $point - (string length -- "$raw"))
            commandline -r -- (string sub -l $start -- "$line")$text(string sub -s (math $point + 1) -- "$line")
            commandline -C (math $start + (string length -- "$text"))
        end
        commandline -f repaint
    end

    function __skimbler_bind
        set -l key \ct
        set -q SKIMBLER_KEY; and set key $SKIMBLER_KEY
        test -n "$key"; or return 0
        bind $key skimbler_widget
        bind -M insert $key skimbler_widget
    end
    __skimbler_bind
end
