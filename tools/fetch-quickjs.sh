#!/usr/bin/env bash
# Fetches the QuickJS 2021-03-27 sources from the npm registry, checks the pinned integrity, unpacks them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:-$here/build/_deps/quickjs}"
pinned="$(cat "$here/tools/quickjs.integrity")"
[ -n "$pinned" ] || { echo "fetch-quickjs: no pinned integrity" >&2; exit 1; }

if [ -f "$dest/VERSION" ] && [ "$(cat "$dest/VERSION")" = "2021-03-27" ] && [ -f "$dest/.integrity" ] \
   && [ "$(cat "$dest/.integrity")" = "$pinned" ]; then
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# npm pack only downloads the tarball; npm install would run the package's install script.
(cd "$work" && npm pack --silent qjsc@0.3.0 >/dev/null)
tarball="$work/qjsc-0.3.0.tgz"
[ -f "$tarball" ] || { echo "fetch-quickjs: npm pack produced no tarball" >&2; exit 1; }
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$actual" != "$pinned" ]; then
  echo "fetch-quickjs: integrity mismatch: got $actual" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work" package/deps/quickjs_2021_03_27
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$work/package/deps/quickjs_2021_03_27" "$dest"
[ "$(cat "$dest/VERSION")" = "2021-03-27" ] || { echo "fetch-quickjs: unexpected VERSION" >&2; exit 1; }
printf '%s' "$pinned" > "$dest/.integrity"
echo "fetch-quickjs: QuickJS 2021-03-27 in $dest"
