#!/usr/bin/env bash
# Builds the demo screensaver: generates the demo content (scripts/make-demo.sh) and packs it with
# velmor-pack onto the runtime. The MPEG decoder library is stored in the package when it lies
# beside the runtime, so the demo's music plays wherever the file is copied.
# usage: scripts/build-demo.sh VELMOR-PACK VELMOR.SCR OUT.SCR
set -euo pipefail
pack=${1:?usage: build-demo.sh VELMOR-PACK VELMOR.SCR OUT.SCR}
runtime=${2:?usage: build-demo.sh VELMOR-PACK VELMOR.SCR OUT.SCR}
outfile=${3:?usage: build-demo.sh VELMOR-PACK VELMOR.SCR OUT.SCR}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
settings=$(bash "$here/make-demo.sh" "$work" | tail -n 1)

args=(build --runtime "$runtime" --settings "$settings" --media "$work/media" --out "$outfile"
      --extra "$work/readme.txt")
decoder="$(dirname "$runtime")/mpegdll.dll"
[ -f "$decoder" ] && args+=(--decoder "$decoder")
"$pack" "${args[@]}"
