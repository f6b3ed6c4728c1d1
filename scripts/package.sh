#!/usr/bin/env bash
# Builds the release configuration and the Debian package of it,
# build/release/quorvane_<version>_<architecture>.deb; prints the package's path.
#   scripts/package.sh                        installs the packages the build needs,
#                                             configures and builds build/release
#   scripts/package.sh --from-build DIR       packages the tree already built in DIR
#   scripts/package.sh ... --output DIR       writes the package to DIR instead
# QV_JOBS sets the number of parallel build jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

build=""
output=""
while [ $# -gt 0 ]; do
  case "$1" in
    --from-build) build="${2:?--from-build needs a folder}"; shift 2 ;;
    --output) output="${2:?--output needs a folder}"; shift 2 ;;
    *) sed -n '2,8p' "$0" >&2; exit 2 ;;
  esac
done

jobs="${QV_JOBS:-$(nproc)}"
if [ -z "$build" ]; then
  scripts/setup-deps.sh
  cmake --preset release
  build=build/release
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "package: $build is no configured build folder" >&2; exit 1; }
build=$(realpath "$build")
output=$(realpath -m "${output:-$build}")

# Up to date (nothing to do for a tree just built), and the screenshot, which
# is not part of an ordinary build: it starts the program.
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target quorvane-screenshot -j "$jobs"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
mkdir -p "$output"
rm -f "$output"/quorvane_"$version"_*.deb
# A private umask would leave its mark on the folders in the package.
(umask 022 && cpack --config "$build/CPackConfig.cmake" -B "$output" > "$output/cpack.log") || {
  cat "$output/cpack.log" >&2
  exit 1
}
deb=$(ls "$output"/quorvane_"$version"_*.deb)
echo "$deb"
