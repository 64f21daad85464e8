#!/usr/bin/env bash
# Builds the browser build's libraries once, from Debian's own source packages,
# with Debian's emscripten: SDL2, the parts of Bullet's three core libraries
# the engine uses, and SQLite.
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

# compile_each ROOT OUT COMPILER FLAGS...: compiles every source listed in
# OUT/sources (paths under ROOT) into OUT, $jobs at a time; an object's name
# keeps its folder. The compiler's messages go to OUT/build.log.
compile_each() {
  local root=$1 out=$2; shift 2
  (cd "$root" && xargs -P "$jobs" -I{} sh -c 'o=$1 to=$2; shift 2; "$@" -c "$o" -o "$to/$(echo "$o" | tr / _).o"' _ {} "$out" "$@" \
     <"$out/sources") >"$out/build.log" 2>&1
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
  compile_each "$s/src" "$out" emcc -O2 -w -I../include || { echo "web-deps: SDL2 build failed, see $out/build.log" >&2; exit 1; }
  rm -f "$prefix/lib/libSDL2.a"
  emar rcs "$prefix/lib/libSDL2.a" "$out"/*.o
  mkdir -p "$prefix/include/SDL2"
  cp "$s"/include/*.h "$prefix/include/SDL2/"
  touch "$prefix/.sdl2"
fi

# Bullet: only what the engine uses of its three core libraries (rigid
# bodies, their shapes and constraints, the discrete world), compiled as
# Bullet's own Release build does; its multi-threaded, multi-body, vehicle,
# character and GImpact parts are left out.
bullet_parts=(LinearMath BulletCollision/BroadphaseCollision BulletCollision/CollisionDispatch
              BulletCollision/CollisionShapes BulletCollision/NarrowPhaseCollision
              BulletDynamics/Dynamics BulletDynamics/ConstraintSolver)
if [ ! -f "$prefix/.bullet" ]; then
  echo "web-deps: Bullet" >&2
  s=$(fetch bullet)
  out=$dir/bullet-build
  rm -rf "$out"; mkdir -p "$out"
  (cd "$s/src" && for part in "${bullet_parts[@]}"; do ls "$part"/*.cpp; done) \
    | grep -v -E 'Mt\.cpp$|btBatchedConstraints\.cpp$' >"$out/sources"
  compile_each "$s/src" "$out" em++ -O3 -DNDEBUG -w -I. \
    || { echo "web-deps: Bullet build failed, see $out/build.log" >&2; exit 1; }
  for lib in LinearMath BulletCollision BulletDynamics; do
    rm -f "$prefix/lib/lib$lib.a"
    emar rcs "$prefix/lib/lib$lib.a" "$out/$lib"_*.o
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$s/src" && find . -name '*.h' -print0 | xargs -0 cp --parents -t "$prefix/include/bullet/")
  touch "$prefix/.bullet"
fi

if [ ! -f "$prefix/.sqlite" ]; then
  echo "web-deps: SQLite" >&2
  s=$(fetch sqlite3)
  mkdir -p "$dir/sqlite-build"
  (cd "$dir/sqlite-build" && "$s/configure" --disable-tcl >configure.log 2>&1 && make -j "$jobs" sqlite3.c >make.log 2>&1) \
    || { echo "web-deps: SQLite amalgamation failed, see $dir/sqlite-build" >&2; exit 1; }
  # One process owns the saves in a page: exclusive locking keeps WAL out of
  # shared memory, which the browser's file system does not have. Compiled
  # for size: half the compile time of -O2 for a few small writes a level.
  emcc -Os -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -c "$dir/sqlite-build/sqlite3.c" -o "$dir/sqlite-build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite-build/sqlite3.o"
  cp "$dir/sqlite-build/sqlite3.h" "$prefix/include/"
  touch "$prefix/.sqlite"
fi
echo "web-deps: ready in $prefix" >&2
