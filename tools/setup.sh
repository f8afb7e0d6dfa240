#!/usr/bin/env bash
# Installs what a fresh machine lacks (Debian packages, QuickJS sources); safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  libcurl4-openssl-dev libssl-dev libboost-dev
  libzip-dev zipcmp zipmerge ziptool zlib1g-dev
  nlohmann-json3-dev libpugixml-dev libfribidi-dev libglm-dev libsqlite3-dev)
# Rendering and fonts: PNG textures, glyph metrics, and the built-in face "BuiltinSans.ttf".
packages+=(libpng-dev libfreetype-dev fonts-dejavu-core)
# Text measuring: line breaks and character widths.
packages+=(libicu-dev)
# A machine may carry Node.js from elsewhere with its own npm; Debian's npm would conflict with it.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
# The tests' HTTP peer is a small Python server.
command -v python3 >/dev/null 2>&1 || packages+=(python3)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

"$here/tools/fetch-quickjs.sh"

# The Socket.IO client's tests talk to the real server, installed from the pinned lockfile (no install scripts).
peer="$here/tests/peers/socketio"
if [ ! -f "$peer/node_modules/.package-lock.json" ] || ! cmp -s "$peer/package-lock.json" "$peer/.installed-lock"; then
  (cd "$peer" && npm ci --ignore-scripts --no-audit --no-fund --silent)
  cp "$peer/package-lock.json" "$peer/.installed-lock"
fi

# The demo's UI packages, zipped from their sources (the same sources give the same bytes).
python3 "$here/tools/make-ui-package.py"
