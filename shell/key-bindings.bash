# Key binding for bash: see the README.
