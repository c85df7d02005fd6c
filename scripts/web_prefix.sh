#!/usr/bin/env bash
# Builds the libraries of the browser build for wasm from Debian's source
# packages (scripts/web-libs.txt) into a prefix outside the clone, and prints
# the prefix's path. The prefix is named after a hash of this script, the list
# and the compiler's version, so a second run (or a CI run with the cache
# restored) finds it and does nothing; a half-built one is never used.
#   TRAPDOOR_WEB_CACHE  where prefixes live (default ~/.cache/trapdoor)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${TRAPDOOR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trapdoor}"
jobs="${TRAPDOOR_JOBS:-$(nproc)}"
# Debian's emscripten finds Debian's node modules only with this.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

key="$( { cat "$0" "$here/web-libs.txt"; emcc --version | head -1; } | sha256sum | cut -c1-16)"
prefix="$cache/web-prefix-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

log() { echo "web_prefix: $*" >&2; }
log "building the browser libraries into $prefix (several minutes, once)"
# A run that stops half-way (a failure, a cancelled CI job) leaves its work
# here, and the next run goes on from the last library it finished.
work="$prefix.partial"
staging="$work/prefix"
mkdir -p "$staging/include" "$staging/lib" "$work/src" "$work/done"
# step NAME: true when NAME is still to build; done_step NAME marks it built.
step() { if [ -f "$work/done/$1" ]; then return 1; fi; log "$1"; }
done_step() { touch "$work/done/$1"; }

# Debian's source index, kept with the build only: the machine's own apt lists stay as they are.
cat >"$work/web.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
mkdir -p "$work/lists/partial"
apt_opts=(-o "Dir::Etc::SourceList=$work/web.sources" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$work/lists" -o APT::Sandbox::User=root)
cd "$work/src"
if step sources; then
apt-get "${apt_opts[@]}" -qq update >&2
rm -f "$staging/VERSIONS"
while read -r package version; do
    case "$package" in ''|'#'*) continue ;; esac
    if ! apt-cache "${apt_opts[@]}" showsrc "$package" | grep -qx "Version: $version"; then
        available="$(apt-cache "${apt_opts[@]}" showsrc "$package" | sed -n 's/^Version: //p' | head -1)"
        log "$package $version is no longer in Debian's index (it has ${available:-none}); using that, update scripts/web-libs.txt"
        version="$available"
    fi
    apt-get "${apt_opts[@]}" -qq source --download-only "$package=$version" >&2
    rm -rf "$package"
    dpkg-source --no-check -x "${package}_${version#*:}.dsc" "$package" >/dev/null
    echo "$package $version" >>"$staging/VERSIONS"
done <"$here/web-libs.txt"
done_step sources
fi

cmake_lib() {  # cmake_lib SOURCE-DIR CMAKE-ARGS...
    local src="$1"; shift
    rm -rf "$src/build-wasm"
    emcmake cmake -S "$src" -B "$src/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_PREFIX_PATH="$staging" -DBUILD_SHARED_LIBS=OFF "$@" >&2
    cmake --build "$src/build-wasm" -j"$jobs" >&2
    cmake --install "$src/build-wasm" >&2
}
c_lib() {  # c_lib NAME SOURCES... (-Iflags and -Dflags go in $cflags): lib/libNAME.a
    local name="$1"; shift
    local objects=() source
    mkdir -p "$work/obj/$name"
    for source in "$@"; do
        objects+=("$work/obj/$name/$(basename "$source").o")
        emcc $flags $cflags -c "$source" -o "${objects[-1]}" &
        # At most $jobs compilers at once.
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    done
    wait
    rm -f "$staging/lib/lib$name.a"
    emar rcs "$staging/lib/lib$name.a" "${objects[@]}"
}
flags="-O2"

if step SDL2; then
    cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
        -DCMAKE_C_FLAGS="$flags"
    done_step SDL2
fi
if step FreeType; then
    cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON -DCMAKE_C_FLAGS="$flags"
    done_step FreeType
fi
if step HarfBuzz; then
    # Its one-file build with FreeType's font functions, as the game uses them.
    mkdir -p "$work/obj"
    em++ $flags -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -I"$staging/include/freetype2" \
        -c harfbuzz/src/harfbuzz.cc -o "$work/obj/harfbuzz.o"
    rm -f "$staging/lib/libharfbuzz.a"
    emar rcs "$staging/lib/libharfbuzz.a" "$work/obj/harfbuzz.o"
    mkdir -p "$staging/include/harfbuzz"
    cp harfbuzz/src/hb*.h "$staging/include/harfbuzz/"
    done_step HarfBuzz
fi
if step utf8proc; then
    cflags="-DUTF8PROC_STATIC" c_lib utf8proc utf8proc/utf8proc.c
    cp utf8proc/utf8proc.h "$staging/include/"
    done_step utf8proc
fi
if step Ogg; then
    # The types header its configure would write, for wasm's fixed sizes.
    mkdir -p "$staging/include/ogg"
    cp libogg/include/ogg/ogg.h libogg/include/ogg/os_types.h "$staging/include/ogg/"
    cat >"$staging/include/ogg/config_types.h" <<'TYPES'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
TYPES
    cflags="-I$staging/include" c_lib ogg libogg/src/bitwise.c libogg/src/framing.c
    done_step Ogg
fi
if step Vorbis; then
    v=libvorbis/lib
    cflags="-I$staging/include -Ilibvorbis/include -I$v" c_lib vorbis \
        $v/mdct.c $v/smallft.c $v/block.c $v/envelope.c $v/window.c $v/lsp.c $v/lpc.c $v/analysis.c \
        $v/synthesis.c $v/psy.c $v/info.c $v/floor1.c $v/floor0.c $v/res0.c $v/mapping0.c $v/registry.c \
        $v/codebook.c $v/sharedbook.c $v/lookup.c $v/bitrate.c
    cflags="-I$staging/include -Ilibvorbis/include -I$v" c_lib vorbisfile $v/vorbisfile.c
    mkdir -p "$staging/include/vorbis"
    cp libvorbis/include/vorbis/*.h "$staging/include/vorbis/"
    done_step Vorbis
fi
if step SQLite; then
    # Its one-file source is generated by the source tree's own tools, on this machine.
    rm -rf sqlite3/build-host
    mkdir -p sqlite3/build-host
    (cd sqlite3/build-host && ../configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null) >&2
    cflags="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION" c_lib sqlite3 sqlite3/build-host/sqlite3.c
    cp sqlite3/build-host/sqlite3.h "$staging/include/"
    done_step SQLite
fi
if step GoogleTest; then
    rm -rf "$work/src/googletest"
    cp -r /usr/src/googletest "$work/src/googletest"
    cmake_lib "$work/src/googletest" -DCMAKE_CXX_FLAGS="$flags"
    done_step GoogleTest
fi
if step headers; then
    # Header-only libraries: the same files for every target.
    cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb "$staging/include/"
    done_step headers
fi

rm -rf "$prefix"
mv "$staging" "$prefix"
touch "$prefix/.complete"
rm -rf "$work"
log "done"
echo "$prefix"
