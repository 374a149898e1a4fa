# Key binding for fish: see the README.
