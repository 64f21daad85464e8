#!/usr/bin/env bash
# Installs the Debian packages Tumbleroll builds against, when any is missing.
# Runs apt-get as root, or through sudo. `tools/setup.sh web` adds what the
# browser build and its tests need. With --fuzz, also what fuzzing needs.
# Xvfb, xdotool and ImageMagick are for the test that plays the game in a
# real window.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev libspdlog-dev libcli11-dev libglm-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libepoxy-dev libstb-dev libtomlplusplus-dev libopenal-dev
  libgl1-mesa-dri libegl-mesa0 libegl-dev libgles-dev libgl-dev
  xvfb xdotool imagemagick
  libcurl4-openssl-dev curl
  # servers the service tests start on loopback
  nginx-light libnginx-mod-http-echo clickhouse-server
)
if [ "${1:-}" = web ]; then
  # emscripten; apt-get source and the SQLite amalgamation (dpkg-dev, xz, tcl);
  # node, npm and Chromium for the browser tests.
  packages+=(emscripten nodejs chromium dpkg-dev xz-utils tcl ca-certificates)
  # Debian's npm, unless the installed node brings its own (other node builds do).
  command -v npm >/dev/null || packages+=(npm)
fi

# ./tumble fuzz also needs clang and its libFuzzer runtime.
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libclang-rt-14-dev); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "tumble: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
