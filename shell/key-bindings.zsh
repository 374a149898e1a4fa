# Key binding for zsh: see the README.
