#!/usr/bin/env bash
# Runs every benchmark program of bench/ and the per-style timing table of velmor-render.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for b in "$root"/build/native/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== ${b##*/}"; "$b" --benchmark_min_time=0.2
done
if [ -x "$root/build/native/bin/velmor-render" ]; then
  echo "== velmor-render bench --size 1920x1080"
  "$root/build/native/bin/velmor-render" bench --size 1920x1080
fi
