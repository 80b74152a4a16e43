#!/usr/bin/env bash
# Builds the static third-party libraries for the two Windows targets from Debian's source packages
# into a cache outside the work tree. The cache folder is keyed by the source versions, this
# script's own hash and the MinGW compiler versions, so a warm machine builds nothing.
# Prints the cache prefix (its <triplet>/ subfolders hold include/ and lib/) on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cache_root=${VELMOR_CACHE:-$HOME/.cache/velmor}
sources=(libjpeg-turbo giflib libpng1.6 zlib mpg123 libwebp)
triplets=(x86_64-w64-mingw32 i686-w64-mingw32)

sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"

ensure_deb_src() {
  # apt-get source needs deb-src entries; derive them from the machine's own deb entries. The apt
  # folders belong to root: the entries are made in a scratch file and put in place with sudo.
  if apt-get indextargets 2>/dev/null | grep -q 'Created-By: Sources'; then return; fi
  local out=/etc/apt/sources.list.d/velmor-deb-src.sources tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$out" ] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >> "$tmp"; echo >> "$tmp"
  done
  $sudo install -m 644 "$tmp" "$out"
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$tmp" || true
    $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/velmor-deb-src.list
  fi
  rm -f "$tmp"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null
}

versions_of() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -uVr; }

# Downloads the newest version of a source package that the registry still serves (a security
# update's files can be gone while its index entry remains), and unpacks it into src-<name>.
fetch_source() {
  local s=$1 v dsc
  for v in $(versions_of "$s"); do
    apt-get source --download-only "$s=$v" >/dev/null 2>&1 || true
    dsc="${s}_${v#*:}.dsc"
    if [ -f "$dsc" ]; then
      # Signatures are not always served (mpg123's .asc answers 404), so do not check them.
      dpkg-source --no-check -x "$dsc" "src-$s" >/dev/null && return 0
    fi
  done
  echo "source package $s could not be downloaded" >&2
  return 1
}

# One build at a time: a second caller waits, then finds the finished cache.
mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
flock 9

ensure_deb_src
key_text="$(cat "$0" "$root/cmake/toolchain-mingw.cmake" | sha256sum | cut -c1-16)"
for s in "${sources[@]}"; do key_text+=" $s=$(versions_of "$s" | tr '\n' ',')"; done
key_text+=" gcc=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev 2>/dev/null | tr '\n' ' ')"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix="$cache_root/mingw-deps-$key"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

work="$cache_root/src-$key"
rm -rf "$work" "$prefix"; mkdir -p "$work" "$prefix"
cd "$work"
for s in "${sources[@]}"; do fetch_source "$s"; done
jobs=$(nproc)

for t in "${triplets[@]}"; do
  p="$prefix/$t"; mkdir -p "$p/include" "$p/lib"
  cc="$t-gcc-posix"; ar="$t-ar"
  # One MPEG synthesis per target, chosen here rather than by the processor at run time, so the
  # decoder library gives the same samples on every machine: the x86-64 SSE synthesis, and on i686
  # the SSE synthesis that rounds like it once the C around it does its float arithmetic in SSE
  # registers too (x87 keeps intermediates at extended precision and rounds some samples the
  # other way). The i686 build requires SSE2, as every Windows release since Windows 8 does.
  case $t in
    x86_64*) mpg_cpu=x86-64_alone; arch_flags="" ;;
    *) mpg_cpu=sse_alone; arch_flags="-msse2 -mfpmath=sse" ;;
  esac
  # The project's own toolchain file, so the libraries and the programs are built alike.
  tc_args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw.cmake" -DVELMOR_TRIPLET="$t" -DVELMOR_FIND_ROOT_EXTRA="$p")
  # zlib comes from Debian's MinGW package.
  cp /usr/$t/include/zlib.h /usr/$t/include/zconf.h "$p/include/"
  cp /usr/$t/lib/libz.a "$p/lib/"

  # libjpeg-turbo
  b="$work/b-jpeg-$t"
  cmake -S src-libjpeg-turbo -B "$b" -G Ninja "${tc_args[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$p" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON >/dev/null
  cmake --build "$b" -j "$jobs" >/dev/null
  cmake --install "$b" >/dev/null

  # libpng over the static zlib
  b="$work/b-png-$t"
  cmake -S src-libpng1.6 -B "$b" -G Ninja "${tc_args[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$p" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$p/lib/libz.a" -DZLIB_INCLUDE_DIR="$p/include" >/dev/null
  cmake --build "$b" -j "$jobs" >/dev/null
  cmake --install "$b" >/dev/null

  # libwebp: the decoder and the demuxer (first frames of animations, EXIF and XMP chunks); no tools,
  # no encoder extras. Its SSE2 paths are compiled in on both targets (the toolchain file's flags
  # make SSE2 the i686 baseline) and chosen by the processor at run time, as libwebp does.
  b="$work/b-webp-$t"
  cmake -S src-libwebp -B "$b" -G Ninja "${tc_args[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$p" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
    -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF >/dev/null
  cmake --build "$b" -j "$jobs" >/dev/null
  cmake --install "$b" >/dev/null

  # giflib: no build system needed
  b="$work/b-gif-$t"; mkdir -p "$b"
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    [ -f "src-giflib/$f.c" ] && $cc -O2 $arch_flags -c "src-giflib/$f.c" -o "$b/$f.o"
  done
  $ar rcs "$p/lib/libgif.a" "$b"/*.o
  cp src-giflib/gif_lib.h "$p/include/"

  # minizip from zlib's contrib
  b="$work/b-minizip-$t"; mkdir -p "$b" "$p/include/minizip"
  for f in ioapi unzip zip iowin32; do
    $cc -O2 $arch_flags -I"$p/include" -c "src-zlib/contrib/minizip/$f.c" -o "$b/$f.o"
  done
  $ar rcs "$p/lib/libminizip.a" "$b"/*.o
  cp src-zlib/contrib/minizip/{ioapi,unzip,zip,iowin32,crypt}.h "$p/include/minizip/"

  # libmpg123: the decoder library only
  b="$work/b-mpg123-$t"; rm -rf "$b"; cp -a src-mpg123 "$b"
  # Debian's patches leave configure.ac newer than what it generates; the generated files are
  # current, so keep make from trying to run the autotools.
  (cd "$b" && touch aclocal.m4 && sleep 1 && find . \( -name configure -o -name Makefile.in -o -name 'config.h.in' \) -exec touch {} +)
  (cd "$b" && ./configure --host="$t" CC="$cc" CFLAGS="-O2 $arch_flags" --prefix="$p" --disable-shared --enable-static \
      --disable-modules --with-audio=dummy --disable-network --with-cpu="$mpg_cpu" >/dev/null 2>&1 \
   && make -j "$jobs" src/libmpg123/libmpg123.la >/dev/null 2>&1) || { echo "libmpg123 build failed for $t" >&2; exit 1; }
  cp "$b/src/libmpg123/.libs/libmpg123.a" "$p/lib/"
  cp "$b/src/libmpg123/mpg123.h" "$b/src/libmpg123/fmt123.h" "$p/include/"

  # GoogleTest from Debian's source copy
  b="$work/b-gtest-$t"
  cmake -S /usr/src/googletest -B "$b" -G Ninja "${tc_args[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$p" -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=ON >/dev/null
  cmake --build "$b" -j "$jobs" >/dev/null
  cmake --install "$b" >/dev/null
done
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
