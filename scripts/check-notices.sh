#!/usr/bin/env bash
# Checks that THIRD_PARTY_NOTICES.md has an entry for every third-party library the build links, so
# a library added to the build without its licence notice fails `make test`. The libraries come from
# the build itself: every imported target of cmake/VelmorDeps.cmake (`velmor::<name>`), and, in each
# configured Windows build tree, every static archive on the link line of a program that ships (not
# the test, benchmark and fuzz programs) plus the MinGW runtime a `-static` link pulls in. An entry is
# a "## " heading of the notices naming the target or archive in backquotes.
# Usage: check-notices.sh [NOTICES [DEPS_CMAKE [BUILD_NINJA...]]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
notices=${1:-$root/THIRD_PARTY_NOTICES.md}
deps=${2:-$root/cmake/VelmorDeps.cmake}
if [ $# -gt 2 ]; then ninjas=("${@:3}"); else ninjas=("$root"/build/win64/build.ninja "$root"/build/win32/build.ninja); fi

[ -f "$notices" ] || { echo "check-notices: $notices is missing"; exit 1; }
headings=$(grep '^## ' "$notices")
missing=()
need() {  # need NAME WHERE: the notices must have a heading naming NAME
  grep -qF -- "\`$1\`" <<<"$headings" || missing+=("$1 ($2)")
}

targets=$(sed -n 's/^[[:space:]]*velmor_imported([[:space:]]*\([A-Za-z0-9_]*\).*/\1/p' "$deps")
[ -n "$targets" ] || { echo "check-notices: no imported targets found in $deps"; exit 1; }
for t in $targets; do need "velmor::$t" "imported in ${deps#"$root"/}"; done

for ninja in "${ninjas[@]}"; do
  [ -f "$ninja" ] || continue
  # One line per linked program: its output, then "static" when linked with -static, then the
  # static archives of its link line that the build does not make itself (absolute paths).
  while read -r program rest; do
    for item in $rest; do
      if [ "$item" = static ]; then need libwinpthread.a "linked into $program"; else need "${item##*/}" "linked into $program"; fi
    done
  done < <(awk '
    function flush() { if (out != "") print out, libs; out = ""; libs = "" }
    /^build / && /_LINKER__/ {
      flush()
      split($2, o, ":"); name = o[1]; sub(/.*\//, "", name)
      if (name !~ /^(test_|wintest_|bench_|fuzz_|velmor_test_)/) out = o[1]
      next
    }
    out != "" && /^  LINK_FLAGS = / { if ($0 ~ /(^| )-static( |$)/) libs = libs " static" }
    out != "" && /^  LINK_LIBRARIES = / {
      for (i = 3; i <= NF; ++i) if ($i ~ /^\/.*\.a$/) libs = libs " " $i
    }
    /^$/ { flush() }
    END { flush() }' "$ninja")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "THIRD_PARTY_NOTICES.md has no entry for:"
  printf '  %s\n' "${missing[@]}" | sort -u
  exit 1
fi
echo "every linked library has its notice"
