# Shared by the package tests: the one package in a folder, taken apart in a
# throwaway root.
fail() { echo "FAIL: $*"; exit 1; }

# find_deb FOLDER: the path of the single quorvane_*.deb in FOLDER.
find_deb() {
  local debs=("$1"/quorvane_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not exactly one package in $1: ${debs[*]}"
  echo "${debs[0]}"
}

# The package's file list, one path a line, without the leading "./".
deb_paths() {
  dpkg-deb --contents "$1" | awk '{print $6}' | sed 's|^\./||; s|/$||'
}
