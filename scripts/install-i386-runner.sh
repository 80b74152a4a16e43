#!/usr/bin/env bash
# Makes i386 Linux programs (the 32-bit Wine loader that runs the i686 build) start on this machine,
# whose kernel cannot execute 32-bit code: a static qemu-i386 from the qemu-user package of the next
# Debian release (its own release's qemu is too slow to start Wine and crashes threaded programs),
# unpacked into the cache without being installed, and registered with binfmt_misc for i386 ELF
# programs. apt fetches it with a sources list, lists and archive folders of its own inside the
# cache, from the archive this machine's own apt sources name; the machine's apt setup is untouched.
# Prints the qemu-i386 path on its last line.
set -euo pipefail
cache_root=${VELMOR_CACHE:-$HOME/.cache/velmor}
suite=trixie               # the release whose qemu-user is one static binary per target
entry=velmor-i386          # the binfmt_misc entry's name
binfmt=/proc/sys/fs/binfmt_misc
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"

# The URI of the machine's own source for its release's main archive (not its security or
# updates suites), with its signed-by keyring when it names one; one "URI KEYRING" line.
machine_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
  {
    # deb822 files: one paragraph per source.
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v want="$codename" '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " want " "))
            print uri, (key == "" ? "-" : key)
          types = ""; uri = ""; suites = ""; key = ""; enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        { k = tolower($1); sub(/:$/, "", k); v = $0; sub(/^[^:]*:[ \t]*/, "", v) }
        k == "types" { types = v } k == "uris" { split(v, u, " "); uri = u[1] }
        k == "suites" { suites = v } k == "signed-by" { key = v } k == "enabled" { enabled = v }
        END { flush() }' "$f"
    done
    # One-line files: deb [options] URI suite components...
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      awk -v want="$codename" '
        $1 != "deb" { next }
        { key = "-"; i = 2
          if ($2 ~ /^\[/) {
            for (; i <= NF; i++) {
              if ($i ~ /^\[?signed-by=/) { key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key) }
              if ($i ~ /\]$/) { i++; break }
            }
          }
          if ($(i + 1) == want) print $i, key }' "$f"
    done
  } | head -n 1
}

# Fetches and unpacks qemu-user into $1 unless a finished copy is there.
fetch_qemu() {
  local dest=$1 apt_root="$cache_root/apt-$suite" uri key
  [ -f "$dest/.complete" ] && return 0
  read -r uri key < <(machine_archive) || true
  [ -n "${uri:-}" ] || { echo "no Debian archive found in this machine's apt sources" >&2; return 1; }
  rm -rf "$apt_root" "$dest"
  mkdir -p "$apt_root/lists/partial" "$apt_root/archives/partial" "$apt_root/sources.list.d" "$dest"
  local opts="arch=$(dpkg --print-architecture)"
  [ "$key" != "-" ] && opts+=" signed-by=$key"
  echo "deb [$opts] $uri $suite main" > "$apt_root/sources.list"
  local apt=(apt-get -q -o Dir::Etc::SourceList="$apt_root/sources.list"
    -o Dir::Etc::SourceParts="$apt_root/sources.list.d" -o Dir::State::Lists="$apt_root/lists"
    -o Dir::Cache="$apt_root" -o Dir::Cache::Archives="$apt_root/archives"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root)
  "${apt[@]}" update >/dev/null
  (cd "$apt_root/archives" && "${apt[@]}" download qemu-user >/dev/null)
  local unpacked="$apt_root/unpacked"
  dpkg-deb -x "$apt_root"/archives/qemu-user_*.deb "$unpacked"
  [ -x "$unpacked/usr/bin/qemu-i386" ] || { echo "qemu-user has no usr/bin/qemu-i386" >&2; return 1; }
  # Only the i386 emulator and its licence are kept of the package's emulators.
  mkdir -p "$dest/usr/bin" "$dest/usr/share/doc/qemu-user"
  mv "$unpacked/usr/bin/qemu-i386" "$dest/usr/bin/"
  mv "$unpacked/usr/share/doc/qemu-user/copyright" "$dest/usr/share/doc/qemu-user/"
  rm -rf "$apt_root"
  touch "$dest/.complete"
}

# Registers $1 as the interpreter of i386 ELF executables under the entry's name. F opens the
# interpreter now, so it serves inside any mount namespace; P passes the program's own argv[0].
register() {
  local qemu=$1
  [ -f "$binfmt/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
  if [ -f "$binfmt/$entry" ]; then
    grep -qx "interpreter $qemu" "$binfmt/$entry" && grep -qx 'enabled' "$binfmt/$entry" && return 0
    echo -1 | $sudo tee "$binfmt/$entry" >/dev/null
  fi
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":$entry:M::$magic:$mask:$qemu:PF" | $sudo tee "$binfmt/register" >/dev/null
}

mkdir -p "$cache_root"
exec 9>"$cache_root/.qemu-lock"
flock 9
dest="$cache_root/qemu-user-$suite"
fetch_qemu "$dest"
register "$dest/usr/bin/qemu-i386"
echo "$dest/usr/bin/qemu-i386"
