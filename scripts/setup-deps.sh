#!/usr/bin/env bash
# Installs the Debian packages the project needs, non-interactively, only those missing.
# Works as root or as a user with sudo.
set -euo pipefail

PACKAGES=(
  # toolchain and build
  build-essential cmake ninja-build ccache pkg-config git
  clang clang-format libclang-rt-14-dev
  # Qt 6 and friends
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins zlib1g-dev
  libqscintilla2-qt6-dev qtkeychain-qt6-dev libgif-dev libisal-dev
  libqt6sql6-psql libqt6sql6-mysql libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-ibase
  unixodbc-dev odbc-postgresql odbc-mariadb libsqliteodbc libsqlite3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine libxml2-utils
  # the schema-diff tool the comparison benchmark runs beside ours
  apgdiff
  # printed pages and the HTML report: PDF tools, an HTML5 parser, a headless browser
  poppler-utils python3-html5lib chromium
  xvfb xauth
  # screenshots of the GUI under Xvfb
  x11-apps imagemagick xdotool
  # the Debian package, its manual pages, icons and checks
  dpkg-dev file help2man man-db bsdextrautils librsvg2-bin desktop-file-utils appstream
  shared-mime-info bash-completion lintian
  # live database servers for tests
  postgresql postgresql-client mariadb-server mariadb-client
  firebird3.0-server firebird3.0-utils sqlite3 util-linux
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
    exit 1
  fi
fi

echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
