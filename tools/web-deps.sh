#!/usr/bin/env bash
# Builds the browser build's libraries once, from Debian's own source packages,
# with Debian's emscripten: SDL2, Bullet's three core libraries and SQLite.
#   tools/web-deps.sh DIR    sources go to DIR/src, libraries and headers to DIR/prefix
# A stamp per library keeps later runs to a few milliseconds.
set -euo pipefail
dir=$(realpath -m "${1:?usage: tools/web-deps.sh DIR}")
src=$dir/src prefix=$dir/prefix
mkdir -p "$src" "$prefix/lib" "$prefix/include"
jobs=${TUMBLE_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=/usr/share/nodejs

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# apt-get source needs deb-src lines: add them for the mirror apt already uses,
# read from apt's own configuration (no host name is written into the tree).
ensure_sources() {
  if apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then return; fi
  local list=/etc/apt/sources.list.d/tumbleroll-deb-src.sources mirror signed
  mirror=$( { grep -h -E '^[[:space:]]*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}'
              grep -h -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
                | awk '{ for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $i; break } }'; } \
            | grep -E '/debian/?$' | head -n 1)
  [ -n "$mirror" ] || { echo "web-deps: no Debian mirror found in apt's sources" >&2; exit 1; }
  # apt refuses two entries for one mirror with different keys: reuse the key
  # of the entry that names this mirror, if it names one.
  signed=$(grep -h -A5 -F "URIs: $mirror" /etc/apt/sources.list.d/*.sources 2>/dev/null \
             | grep -m1 -E '^[[:space:]]*Signed-By:' | awk '{print $2}' || true)
  { echo "Types: deb-src"; echo "URIs: $mirror"; echo "Suites: bookworm"; echo "Components: main"
    [ -n "$signed" ] && echo "Signed-By: $signed"; } | "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" apt-get update -qq
}

fetch() {  # $1: source package; prints the unpacked folder
  local pkg=$1 found
  found=$(find "$src" -maxdepth 1 -type d -name "$pkg-*" | head -n 1)
  if [ -z "$found" ]; then
    ensure_sources
    (cd "$src" && apt-get source -qq "$pkg" >/dev/null 2>&1) \
      || { echo "web-deps: apt-get source $pkg failed" >&2; exit 1; }
    found=$(find "$src" -maxdepth 1 -type d -name "$pkg-*" | head -n 1)
  fi
  echo "$found"
}

# SDL2 ships its configuration for emscripten (include/SDL_config_emscripten.h):
# its sources for the browser (the emscripten video, audio, joystick and
# file system parts, the generic and dummy rest) are compiled straight away.
# SDL's own CMake set-up would first try a few hundred compiles and links one
# after another, which costs minutes on a small machine.
sdl_parts=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
           filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten joystick/virtual
           libm loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten
           render render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic
           timer timer/unix video video/dummy video/emscripten video/yuv2rgb)
if [ ! -f "$prefix/.sdl2" ]; then
  echo "web-deps: SDL2" >&2
  s=$(fetch libsdl2)
  out=$dir/sdl2-build
  rm -rf "$out"; mkdir -p "$out"
  (cd "$s/src" && for part in "${sdl_parts[@]}"; do ls "$part"/*.c; done) \
    | sed 's|^\./||' >"$out/sources"
  # One emcc per source, $jobs at a time; the object's name keeps its folder.
  (cd "$s/src" && xargs -P "$jobs" -I{} sh -c 'emcc -O2 -w -I../include -c "$1" -o "$2/$(echo "$1" | tr / _).o"' _ {} "$out" \
     <"$out/sources") >"$out/build.log" 2>&1 \
    || { echo "web-deps: SDL2 build failed, see $out/build.log" >&2; exit 1; }
  rm -f "$prefix/lib/libSDL2.a"
  emar rcs "$prefix/lib/libSDL2.a" "$out"/*.o
  mkdir -p "$prefix/include/SDL2"
  cp "$s"/include/*.h "$prefix/include/SDL2/"
  touch "$prefix/.sdl2"
fi

if [ ! -f "$prefix/.bullet" ]; then
  echo "web-deps: Bullet" >&2
  s=$(fetch bullet)
  emcmake cmake -S "$s" -B "$dir/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
    >"$dir/bullet-configure.log" 2>&1 \
    || { echo "web-deps: Bullet configure failed, see $dir/bullet-configure.log" >&2; exit 1; }
  cmake --build "$dir/bullet-build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
    >"$dir/bullet-build.log" 2>&1 \
    || { echo "web-deps: Bullet build failed, see $dir/bullet-build.log" >&2; exit 1; }
  mkdir -p "$prefix/include/bullet"
  (cd "$s/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$dir/bullet-build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  touch "$prefix/.bullet"
fi

if [ ! -f "$prefix/.sqlite" ]; then
  echo "web-deps: SQLite" >&2
  s=$(fetch sqlite3)
  mkdir -p "$dir/sqlite-build"
  (cd "$dir/sqlite-build" && "$s/configure" --disable-tcl >configure.log 2>&1 && make -j "$jobs" sqlite3.c >make.log 2>&1) \
    || { echo "web-deps: SQLite amalgamation failed, see $dir/sqlite-build" >&2; exit 1; }
  # One process owns the saves in a page: exclusive locking keeps WAL out of
  # shared memory, which the browser's file system does not have.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -c "$dir/sqlite-build/sqlite3.c" -o "$dir/sqlite-build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite-build/sqlite3.o"
  cp "$dir/sqlite-build/sqlite3.h" "$prefix/include/"
  touch "$prefix/.sqlite"
fi
echo "web-deps: ready in $prefix" >&2
