# shellcheck shell=bash
# What the package tests share: messages, quiet commands, the installs they need, the release
# tarball they build from, and the install layout every package must hold. The script that
# sources this sets test_name first; it runs from the top of the source tree.
: "${test_name:?set test_name before sourcing tests/package/lib.bash}"

say() { echo "== $test_name: $*"; }

fail() {
  echo "$test_name test: $*" >&2
  exit 1
}

expect_equal() {
  [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

# Runs the command with its output held back, and shows it if the command fails.
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n 40 "$log" >&2
    echo "$test_name test: '$*' failed with status $status" >&2
  fi
  rm -f "$log"
  return "$status"
}

# The Debian packages of the list that are not installed, one a line.
missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      echo "$package"
  done
}

# Installs the packages that are missing, as root; otherwise returns 1 and names them in
# $missing.
install_needed() {
  missing=$(missing_packages "$@" | tr '\n' ' ')
  missing=${missing% }
  [ -z "$missing" ] && return 0
  [ "$(id -u)" = 0 ] || return 1
  say "installing $missing"
  quietly apt-get update -qq
  # shellcheck disable=SC2086  # package names hold no blanks
  DEBIAN_FRONTEND=noninteractive quietly apt-get install -y -qq --no-install-recommends $missing
  missing=""
}

# Says why the test is skipped, in its last line, and ends it.
skip() {
  echo "$test_name: skipped ($*)"
  exit 0
}

# The release tarball of HEAD, as the README makes it (the dist target of a configured build
# folder): its path goes into $tarball.
make_tarball() {
  quietly cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DSKIMBLER_TESTS=OFF
  quietly cmake --build build/release --target dist
  tarball=$(echo "$(pwd)"/build/release/skimbler-*.tar.gz)
  [ -f "$tarball" ] || fail "the dist target made no build/release/skimbler-VERSION.tar.gz"
}

# The version project() sets.
project_version() {
  sed -n 's/^project(skimbler VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt
}

# The files `cmake --install` puts under its prefix, sorted: what every package holds.
install_layout() {
  printf '%s\n' bin/skimbler bin/voidsnip \
    share/doc/skimbler/changelog.gz share/doc/skimbler/copyright \
    share/man/man1/skimbler.1.gz share/man/man1/voidsnip.1.gz \
    share/skimbler/shell/key-bindings.bash share/skimbler/shell/key-bindings.fish \
    share/skimbler/shell/key-bindings.zsh
}

# Fails unless the file names on standard input (files only, each under PREFIX/) are the
# install layout under PREFIX, with nothing missing and nothing more but the EXTRA names.
expect_layout() {
  local what=$1 prefix=$2 expected got
  shift 2
  expected=$( (install_layout | sed "s|^|$prefix/|" && if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi) |
    LC_ALL=C sort)
  got=$(LC_ALL=C sort)
  [ "$got" = "$expected" ] ||
    fail "$what does not hold the install layout under $prefix:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
}
