#!/usr/bin/env bash
# Builds the browser version of the game with Debian's emscripten.
#
# 1. Checks the host packages through scripts/install-deps.sh --web (which says what each missing
#    one is for, and installs it when it can).
# 2. Builds the libraries the game needs from Debian's own source packages into a prefix
#    outside the work tree, so fresh clones share it ($ORBFLING_WEB_PREFIX, default
#    ~/.cache/orbfling/web-deps-N for the recipes' generation N; the downloaded sources stay in
#    ~/.cache/orbfling/web-deps/src, $ORBFLING_WEB_SOURCES): SDL2, freetype + SDL2_ttf,
#    SDL2_image, Box2D, SQLite (its one-file amalgamation), fmt and GoogleTest. A library
#    already built there is skipped, so running this again costs only the game's own build.
# 3. Builds the game and its tests with emcmake into build/web.
#
# Usage: scripts/web-build.sh [--deps-only]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orbfling"
# Raised when a recipe below changes. Each generation builds into a prefix of its own, so a
# checkout of an older generation still finds its libraries, and the newer one is used only
# once it is whole.
recipes=3
prefix="${ORBFLING_WEB_PREFIX:-$cache/web-deps-$recipes}"
build="$root/build/web"
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4

say() { echo "web-build: $*"; }
die() { echo "web-build: $*" >&2; exit 1; }

# [SECTION] Host packages

# The project's one installer knows the packages and says what each missing one is for.
check_host() { "$root/scripts/install-deps.sh" --web; }

# [SECTION] Source packages

. "$root/scripts/debian-sources.sh"

# Debian source packages, each built into the prefix once (a stamp per package)
source_packages=(libsdl2 freetype libsdl2-ttf libsdl2-image box2d sqlite3 fmtlib googletest)

# The sources are the same for every generation: downloaded once (where the first one kept them).
srcdir="${ORBFLING_WEB_SOURCES:-$cache/web-deps/src}"
stampdir="$prefix/stamps"

built() { [ "$(cat "$stampdir/$1" 2>/dev/null)" = "recipes $recipes" ]; }

tree_of() { source_tree "$srcdir" "$1"; }

fetch_sources() {
  local want=() p
  for p in "${source_packages[@]}"; do
    built "$p" && continue
    [ -n "$(tree_of "$p")" ] && [ -d "$(tree_of "$p")" ] && continue
    want+=("$p")
  done
  [ ${#want[@]} -eq 0 ] && return 0
  can_be_root ||
    die "the source packages ${want[*]} are needed: run as root (deb-src must be turned on for apt)"
  say "downloading Debian source packages: ${want[*]}"
  fetch_debian_sources "$srcdir" "${want[@]}" || die "the source packages could not be had"
}

# [SECTION] Libraries

export NODE_PATH=/usr/share/nodejs
# pkg-config inside emcmake looks here (SDL2_ttf, SDL2_image), and only here: the host's own
# .pc files would bring the host's headers into the browser build.
export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
# Every library counts in the page's first download. Release (-O3) only where a frame's time
# goes (Box2D steps about 17 times a frame); the rest is built for size: -Os for SDL, which
# draws every frame, -Oz for code that runs now and then (a glyph made once, a save committed).
emcmake_flags=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

cmake_lib() {  # name, source tree, extra flags...
  local name="$1" tree="$2"
  shift 2
  local out="$prefix/build/$name"
  rm -rf "$out" && mkdir -p "$out"
  if [ -n "${prepare:-}" ]; then "$prepare" "$out"; fi
  emcmake cmake -S "$tree" -B "$out" "${emcmake_flags[@]}" "$@" >"$out.log" 2>&1 ||
    die "configuring $name failed: see $out.log"
  cmake --build "$out" -j "$jobs" >>"$out.log" 2>&1 || die "building $name failed: see $out.log"
  cmake --install "$out" >>"$out.log" 2>&1 || die "installing $name failed: see $out.log"
}

build_sqlite() {
  local tree="$1" out="$prefix/build/sqlite3"
  rm -rf "$out" && mkdir -p "$out"
  # The amalgamation is made with host tools (lemon, tclsh), then compiled with emcc.
  (cd "$out" && "$tree/configure" --disable-tcl >"$out.log" 2>&1 && make sqlite3.c >>"$out.log" 2>&1) ||
    die "making SQLite's amalgamation failed: see $out.log"
  # One thread, no extensions to load, and the rollback journal the game uses.
  # Left out: only what the parser does not need (the options that change the grammar would need
  # an amalgamation made with them), none of which the save uses: JSON functions, UTF-16,
  # shared cache, progress and trace hooks, deprecated calls.
  emcc -Oz -c "$out/sqlite3.c" -o "$out/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 \
    -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_SHARED_CACHE \
    -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_GET_TABLE \
    -DSQLITE_OMIT_TCL_VARIABLE >>"$out.log" 2>&1 ||
    die "compiling SQLite failed: see $out.log"
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$tree/src/sqlite3ext.h" "$prefix/include/"
}

# SDL2_ttf's and SDL2_image's CMake builds install no pkg-config file when static; the game
# finds them through one.
write_pc() {  # name, version, library, private libraries
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 for the browser build
Version: $2
Requires: sdl2
Libs: -L\${libdir} -l$3 $4
Cflags: -I\${includedir}/SDL2
EOF
}

# The font drivers freetype registers: the game draws one TrueType font, so the others (CFF,
# Type 1, bitmap formats) and the renderers it never asks for stay out of the link. The build's
# own include folder comes first, so this list replaces the source's.
freetype_modules() {  # build folder
  mkdir -p "$1/include/freetype/config"
  cat >"$1/include/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
EOF
}

version_of() { basename "$1" | sed 's/^[^-]*-[^-]*-//; s/+.*//'; }

build_lib() {  # source package
  local p="$1" tree
  tree="$(tree_of "$p")"
  [ -d "$tree" ] || die "source of $p missing under $srcdir"
  say "building $p ($(basename "$tree"))"
  case "$p" in
    libsdl2)
      # Threads off: the game's browser build is single-threaded. Nothing the page uses from
      # joysticks, haptics (the page buzzes through navigator.vibrate), sensors, power or locale.
      cmake_lib "$p" "$tree" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
        -DSDL_LOCALE=OFF ;;
    freetype)
      prepare=freetype_modules cmake_lib "$p" "$tree" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DNDEBUG" ;;
    libsdl2-ttf)
      cmake_lib "$p" "$tree" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
      write_pc SDL2_ttf "$(version_of "$tree")" SDL2_ttf -lfreetype ;;
    libsdl2-image)
      # PNG only: the loader from stb_image and the writer from miniz, both inside the source.
      local off=() f
      for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
        off+=("-DSDL2IMAGE_$f=OFF")
      done
      cmake_lib "$p" "$tree" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON "${off[@]}"
      write_pc SDL2_image "$(version_of "$tree")" SDL2_image "" ;;
    box2d)
      cmake_lib "$p" "$tree" -DCMAKE_BUILD_TYPE=Release -DBOX2D_BUILD_UNIT_TESTS=OFF \
        -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    sqlite3) build_sqlite "$tree" ;;
    fmtlib) cmake_lib "$p" "$tree" -DFMT_TEST=OFF -DFMT_DOC=OFF ;;
    googletest) cmake_lib "$p" "$tree" -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON ;;
    *) die "no recipe for $p" ;;
  esac
  mkdir -p "$stampdir"
  echo "recipes $recipes" >"$stampdir/$p"
}

copy_headers() {
  # Header-only libraries: the host's copies serve the browser build as they are.
  local stamp="$stampdir/headers"
  [ -f "$stamp" ] && return 0
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/glm /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  mkdir -p "$stampdir" && date >"$stamp"
}

build_deps() {
  local p todo=()
  for p in "${source_packages[@]}"; do built "$p" || todo+=("$p"); done
  copy_headers
  if [ ${#todo[@]} -eq 0 ]; then
    say "dependencies already built in $prefix"
    return 0
  fi
  fetch_sources
  for p in "${todo[@]}"; do build_lib "$p"; done
  say "dependencies built in $prefix"
}

# [SECTION] The game

build_game() {
  say "building the game into $build"
  # A build made against another generation of the libraries keeps their paths in its cache.
  if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qx "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
    say "the libraries moved to $prefix: configuring $build afresh"
    rm -f "$build/CMakeCache.txt"
  fi
  # Node 20 rejects the threads flag emcmake passes to the test emulator by default, and Node's
  # own fetch would make the output try to download its files instead of reading them.
  # Built for size: the module is most of a first visit's download, and the frame's time goes
  # to drawing, not to the game's code.
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DORBFLING_BENCH=OFF -DORBFLING_TESTS=ON -DORBFLING_BOX2D_SOURCE="$(tree_of box2d)" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
  cmake --build "$build" -j "$jobs"
  say "page: $build/page/index.html (scripts/web-serve.sh serves it)"
}

check_host
build_deps
[ "${1:-}" = "--deps-only" ] && exit 0
build_game
